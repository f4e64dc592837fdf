// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The channel the running build was distributed through.
enum class ReleaseChannel {
    appstore, // the application-store build
    webshop, // the direct-sale build
};
