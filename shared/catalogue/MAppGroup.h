// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/url/Url.h"

// The folder both programs share: the database and the models folder.
// It is $XDG_DATA_HOME/Lumvane/Group Containers/<groupIdentifier>/, created
// on first use. Every member is computed once, on first use from any thread,
// and kept for the life of the process.
class MAppGroup final
{
public:
    MAppGroup() = delete;

    // The team identifier followed by ".com.tavelin.pixeno.sharedData".
    static QString groupIdentifier();
    // The container folder, as a folder URL and as a path.
    static Url containerURL();
    static QString containerPath();
    // "default.realm" in the container.
    static Url databaseFileURL();
    // "models" in the container (not created here).
    static QString modelsDir();
};
