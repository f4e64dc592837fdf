// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

// The two programs built from these sources and their information values
// (identifier, executable name, version, build number, display name).
enum class Program {
    app, // the main application
    quickAction, // the file-manager action
};

namespace ProgramIdentity
{

QString bundleIdentifier(Program program);
QVariantMap infoDictionary(Program program);

// Makes program the main bundle of this process. Called first thing in main().
void install(Program program);

} // namespace ProgramIdentity
