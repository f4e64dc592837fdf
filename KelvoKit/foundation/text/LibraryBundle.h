// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "foundation/system/Bundle.h"

// The library's own resource bundle, "KelvoKit_KelvoKit.bundle": its string
// table, pictures and fonts, apart from the programs' resources.
namespace LibraryBundle
{

inline constexpr char folderName[] = "KelvoKit_KelvoKit.bundle";

// Tries the candidate folders in order, skipping absent ones, and opens the
// first "<candidate>/KelvoKit_KelvoKit.bundle" that exists.
std::optional<Bundle> search(
    const std::optional<Url>& mainResources, const std::optional<Url>& libraryResources, const Url& mainBundleFolder);

} // namespace LibraryBundle

// The bundle, found once per process on first use (any thread) in the main
// bundle's resource folder, then in the library code's resource folder (the
// same folder here: the library is linked into each program), then in the
// program's own folder. An installation without it is broken: the program
// ends with "unable to find bundle named KelvoKit_KelvoKit".
const Bundle& libraryBundle();
