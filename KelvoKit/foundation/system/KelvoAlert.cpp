// SPDX-License-Identifier: GPL-3.0-or-later
#include "KelvoAlert.h"

#include "foundation/system/AlertPresenter.h"

// Hands the warning to the alert presenter and ignores whatever runModal returns.
void kelvoAlert(const QString& text)
{
    Alerts::presenter()->runModal({ AlertStyle::warning, text, QString(), { QStringLiteral("OK") } });
}
