// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

// A drawing that reaches beyond a widget (its host), which cannot draw
// outside itself: a sibling of the host, stacked just below it, over the
// host's geometry grown by a margin on every side. It follows the host's
// geometry, stacking and visibility, and goes along when the host gets
// another parent (a layout taking it, say). While the host has no parent,
// or is a window, the layer waits hidden as the host's child. The host's
// parent owns it, or the host while it waits; it goes with the host. Lets
// every mouse event through. Main thread.
class HostSiblingLayer : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HostSiblingLayer)

public:
    QWidget* host() const { return m_host; }
    int margin() const { return m_margin; }
    // Whether the layer lies beside its host, where it can be seen.
    bool isBesideHost() const;
    // The host's rectangle in the layer's coordinates.
    QRect hostRect() const;

protected:
    HostSiblingLayer(QWidget* host, int margin);

    // The host changed its size; the layer has followed.
    virtual void hostResized() { }
    // The host received a paint event.
    virtual void hostPainted() { }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followParent();
    void followHost();
    void followVisibility();

    QPointer<QWidget> m_host;
    int m_margin;
};
