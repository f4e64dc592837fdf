// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/url/Url.h"

// The folder both programs share: the database and the models folder.
// It is $XDG_DATA_HOME/lumvane/, created on first use; each program's own
// folder is beside the shared files in it (KelvoApp::getAppContainerURL).
// The folders follow the data home as it is at the call (only tests change
// it while a process runs); any thread may ask.
class MAppGroup final
{
public:
    MAppGroup() = delete;

    // The team identifier followed by ".com.tavelin.pixeno.sharedData": the
    // group's name towards the stores. No folder here is named after it.
    static QString groupIdentifier();
    // The container folder, as a folder URL and as a path.
    static Url containerURL();
    static QString containerPath();
    // "default.realm" in the container, readable by the user only.
    static Url databaseFileURL();
    // "models" in the container (not created here).
    static QString modelsDir();
};
