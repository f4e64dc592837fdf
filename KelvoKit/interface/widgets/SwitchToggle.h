// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

// An on/off switch without a title: a rounded track, filled with the
// palette's highlight colour when on and its mid colour when off, and a round
// knob at the end of the state. Checkable; a click or the space key flips it
// (toggled() follows). Colours are read at each paint, so a theme change
// shows at once. Main thread.
class SwitchToggle final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SwitchToggle)

public:
    static constexpr int trackWidth = 34;
    static constexpr int trackHeight = 20;
    static constexpr int knobInset = 2;

    explicit SwitchToggle(QWidget* parent = nullptr);
    ~SwitchToggle() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
