// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include "interface/progress/HUDOptions.h"

class HUD;
class HUDManager;

// A view with a progress overlay (ViewModifiers::uses): the content fills
// the widget; while the manager is presented, a cover of contentCoverColor
// lies over all of it and the HUD panel hangs from the top edge, centred,
// slideDownOffset below it, kept hudHorizontalPadding from the sides. When
// hidden the panel sits 100 pixels above the top edge, out of sight; with
// animated options it slides between the two places. With disablesContent
// the content takes no input while presented (a content disabled by its
// owner stays disabled). The cover lets the pointer through. The widget
// owns the content; the manager is the caller's. Main thread.
class HUDViewModifier final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HUDViewModifier)

public:
    static constexpr double hiddenOffset = -100;
    static constexpr int slideDurationMs = 350;

    HUDViewModifier(QWidget* content, HUDManager* manager, HUDOptions options, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    HUD* hud() const { return m_hud; }
    QWidget* cover() const { return m_cover; }
    // Where the panel's top lies now, relative to the top edge.
    double panelOffset() const { return m_offset; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onPresentedChanged(bool presented, bool animated);
    void slideTo(double offset, bool hideAtEnd);
    void placeHud();
    int hudWidthLimit() const;

    QPointer<HUDManager> m_manager;
    HUDOptions m_options;
    QWidget* m_contentHolder;
    QWidget* m_content;
    QWidget* m_cover = nullptr;
    HUD* m_hud;
    QVariantAnimation m_slide;
    double m_offset = hiddenOffset;
};

namespace ViewModifiers
{

// The content with the manager's overlay in the options' look.
HUDViewModifier* uses(QWidget* content, HUDManager* manager, const HUDOptions& options);

} // namespace ViewModifiers
