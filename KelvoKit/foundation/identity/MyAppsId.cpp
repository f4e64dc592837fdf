// SPDX-License-Identifier: GPL-3.0-or-later
#include "MyAppsId.h"

namespace MyApps
{

std::optional<MyAppsId> fromRawValue(qint64 raw)
{
    for (const MyAppsId id : { MyAppsId::pixeno, MyAppsId::unset }) {
        if (rawValue(id) == raw)
            return id;
    }
    return std::nullopt;
}

qint64 rawValue(MyAppsId id) { return static_cast<qint64>(id); }

QString description(MyAppsId id)
{
    switch (id) {
    case MyAppsId::pixeno:
        return QStringLiteral("Lumvane+");
    case MyAppsId::unset:
        break;
    }
    return QStringLiteral("Unset");
}

} // namespace MyApps
