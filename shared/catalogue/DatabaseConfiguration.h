// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/url/Url.h"

// Where the database lives. The database service installs one default
// configuration at its creation; every handle of the program is then opened
// through that default.
struct DatabaseConfiguration {
    // The only schema version there is; a file with another version is not
    // one of ours.
    static constexpr int schemaVersion = 4;

    // Empty until a configuration is installed.
    Url fileURL;

    // Any thread.
    static DatabaseConfiguration defaultConfiguration();
    static void setDefaultConfiguration(const DatabaseConfiguration& configuration);
};
