// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ProgramIdentity.h"

#include "foundation/files/FileManagerIntegration.h"
#include "foundation/system/Bundle.h"

namespace ProgramIdentity
{

// Builds the information values of either program and installs them as the main bundle's. The
// identifiers come from one function, so the main program names the Quick Action by the same
// identifier that the Quick Action gives itself.
QString bundleIdentifier(Program program)
{
    switch (program) {
    case Program::app:
        break;
    case Program::quickAction:
        return QStringLiteral("com.tavelin.pixeno.QuickAction");
    }
    // The app case leaves the switch for this line, which also ends the function for a value
    // outside the enum.
    return QStringLiteral("com.tavelin.pixeno");
}

QVariantMap infoDictionary(Program program)
{
    // QStringLiteral needs string literals, so the version and build number macros must expand to
    // quoted text.
    return {
        { QStringLiteral("CFBundleIdentifier"), bundleIdentifier(program) },
        { QStringLiteral("CFBundleExecutable"),
            program == Program::app ? QStringLiteral("lumvane") : QStringLiteral("lumvane-quick-action") },
        { QStringLiteral("CFBundleShortVersionString"), QStringLiteral(LUMVANE_VERSION) },
        { QStringLiteral("CFBundleVersion"), QStringLiteral(LUMVANE_BUILD_NUMBER) },
        { QStringLiteral("CFBundleDisplayName"),
            program == Program::app ? QStringLiteral("Lumvane") : QStringLiteral("Lumvane Quick Action") },
        // Both programs put the Quick Action into the file managers.
        { QLatin1String(FileManagerIntegration::actionEntryInfoKey), bundleIdentifier(Program::quickAction) },
        { QLatin1String(FileManagerIntegration::actionExecutableInfoKey), QStringLiteral("lumvane-quick-action") },
    };
}

void install(Program program) { Bundle::setMainInfo(infoDictionary(program)); }

} // namespace ProgramIdentity
