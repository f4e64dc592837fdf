// SPDX-License-Identifier: GPL-3.0-or-later
#include "DefaultAction.h"

#include <QAbstractButton>
#include <QShortcut>

namespace DefaultAction
{

// Turns Return and Enter into window-wide shortcuts owned by the host widget; the button form only
// forwards a click to the general one.
void attach(QAbstractButton* button)
{
    attach(button, [button] { button->click(); });
}

void attach(QWidget* host, const std::function<void()>& action)
{
    // Qt gives the main Return key and the keypad's Enter different key codes, hence two
    // shortcuts.
    for (const QKeySequence& key : { QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) }) {
        auto* shortcut = new QShortcut(key, host);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, host, action);
    }
}

} // namespace DefaultAction
