// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <QPointer>

// The popover of a click-to-show tip: a framed popup window holding the
// tip's content, placed below its anchor view and centred on it, kept on the
// anchor's screen. A press outside closes it (as popups close); a press on
// the anchor only closes it and is not handed on to the anchor, so clicking
// the anchor again closes the tip instead of opening it anew. Emits closed()
// when it hides, however that comes about. Main thread.
class TipsPopover final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TipsPopover)

public:
    // Takes the content.
    TipsPopover(QWidget* anchor, QWidget* content);
    ~TipsPopover() override;

    QWidget* anchor() const { return m_anchor; }
    QWidget* content() const { return m_content; }
    // Sizes the popover to its content and places it below the anchor.
    void placeBelowAnchor();

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
    QWidget* m_content = nullptr;
};
