// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryBundle.h"

#include <QtGlobal>

namespace LibraryBundle
{

// Finds the library's resource bundle and keeps it for the process. search returns the first
// candidate that opens, and libraryBundle runs it once inside a static initializer, so concurrent
// first callers wait for one result.
std::optional<Bundle> search(
    const std::optional<Url>& mainResources, const std::optional<Url>& libraryResources, const Url& mainBundleFolder)
{
    for (const auto& candidate : { mainResources, libraryResources, std::optional<Url>(mainBundleFolder) }) {
        if (!candidate)
            continue;
        if (auto bundle = Bundle::open(candidate->appendingPathComponent(QLatin1String(folderName), true)))
            return bundle;
    }
    return std::nullopt;
}

} // namespace LibraryBundle

const Bundle& libraryBundle()
{
    static const Bundle bundle = [] {
        const Bundle& main = Bundle::main();
        auto found = LibraryBundle::search(main.resourceURL(), main.resourceURL(), main.bundleURL());
        // qFatal ends the program, so found holds a bundle below.
        if (!found)
            qFatal("unable to find bundle named KelvoKit_KelvoKit");
        return *found;
    }();
    return bundle;
}
