// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The preferences window. Making one teaches the core's key monitor to tell
// it apart from the program's other windows: keys typed into it always reach
// it unchanged. Main thread.
class PrefWin final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefWin)

public:
    explicit PrefWin(QWidget* parent = nullptr);
    ~PrefWin() override;
};
