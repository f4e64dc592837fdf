// SPDX-License-Identifier: GPL-3.0-or-later
#include "MoreOfMyAppsWindow.h"

#include "foundation/system/DiagnosticPrint.h"

namespace MoreOfMyAppsWindow
{

namespace
{

    Factory& installed()
    {
        static Factory factory;
        return factory;
    }

} // namespace

void install(Factory factory) { installed() = std::move(factory); }

bool open(const QList<MyAppsId>& apps)
{
    // A copy, so that a factory that replaces itself runs to its end.
    const Factory factory = installed();
    if (!factory) {
        DiagnosticPrint::line(QStringLiteral("No window for the maker's applications in this program"));
        return false;
    }
    factory(apps);
    return true;
}

} // namespace MoreOfMyAppsWindow
