// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWindow>

class QKeyEvent;

// A window that records the keys pressed in it, in the order they reach it.
class KeyWindow final : public QWindow
{
public:
    QList<int> pressed;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
