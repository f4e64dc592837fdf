// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

#include <QObject>
#include <QString>

// Drives a progress overlay (HUDViewModifier): present it with a message and
// the spinner, change the message, hide it at once or after a last message.
//
// Every operation assigns isPresented and announces it with
// isPresentedChanged, even when the value stays the same, so overlays always
// redraw with the new message and spinner flag. The last message's hide is
// never cancelled: it hides the overlay 1.5 s later even when show() or
// update() came in between. It is dropped when the manager goes first.
// Main thread.
class HUDManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HUDManager)
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)

public:
    static constexpr std::chrono::milliseconds finalMessageDuration { 1500 };

    explicit HUDManager(QObject* parent = nullptr);

    const QString& message() const { return m_message; }
    bool isPresented() const { return m_isPresented; }
    bool showsProgress() const { return m_showsProgress; }

    // Presents the message with the spinner allowed, animated.
    void show(const QString& message);
    // The same as show(): changes the message of a presented overlay, and
    // presents a hidden one.
    void update(const QString& message);
    // Hides, animated; the message and the spinner flag stay.
    void hide();
    // Presents the message without the spinner at once (not animated) and
    // hides, animated, finalMessageDuration later.
    void hide(const QString& message);
    // Assigns isPresented and announces it.
    void setIsPresented(bool presented, bool animated);

signals:
    // Every assignment of isPresented; animated tells whether the change is
    // to be animated.
    void isPresentedChanged(bool isPresented, bool animated);

private:
    QString m_message;
    bool m_isPresented = false;
    bool m_showsProgress = true;
};
