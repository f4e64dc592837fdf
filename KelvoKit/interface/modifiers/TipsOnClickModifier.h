// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

class QWidget;
class TipsPopover;

// A click-to-show tip on a view. Hovering the view shows the hint
// MText::sysClickToViewDetails (the view's tool tip); a click on it (press
// and release, left button) toggles isShow, and while isShow is true a
// popover below the view shows the tip's content. Closing the popover in any
// way (a click outside it, a click on the view, the content setting isShow to
// false) sets isShow to false. The content is built anew each time the
// popover opens and goes with it.
//
// The modifier lives as a child of the view; isShow starts false. Main
// thread.
class TipsOnClickModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TipsOnClickModifier)

public:
    // Builds the content; the modifier it gets is the binding to isShow, with
    // which the content may close its own popover.
    using Content = std::function<QWidget*(TipsOnClickModifier& binding)>;

    static TipsOnClickModifier* apply(QWidget* view, Content innerView);
    ~TipsOnClickModifier() override;

    bool isShow() const { return m_isShow; }
    void setShow(bool show);
    // The open popover; none while isShow is false.
    TipsPopover* popover() const { return m_popover; }

signals:
    void isShowChanged(bool isShow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TipsOnClickModifier(QWidget* view, Content innerView);
    void onPopoverClosed();

    QWidget* m_view = nullptr;
    Content m_innerView;
    bool m_isShow = false;
    bool m_pressed = false;
    QPointer<TipsPopover> m_popover;
};

namespace ViewExt
{

// The view with a tip of any content; returns the view.
QWidget* tooltipOnClick(QWidget* view, TipsOnClickModifier::Content content);
// The view with a tip of plain text, shown as it stands in a column exactly
// maxWidth wide (as many lines as it needs, lineSpacing apart), padded by 10;
// with copyButton, a button labelled MText::sysCopy centred below the text
// that puts the text on the clipboard (TextKit::pasteTextInQueue, so it is
// there shortly after the click) and that Return presses while the popover
// is open. Copying leaves the popover open. Returns the view.
QWidget* tooltipOnClick(QWidget* view, const QString& text, double maxWidth, double lineSpacing, bool copyButton);

} // namespace ViewExt
