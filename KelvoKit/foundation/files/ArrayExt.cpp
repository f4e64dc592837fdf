// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArrayExt.h"

#include <algorithm>

#include "foundation/files/UrlFacts.h"

namespace ArrayExt
{

// Answers questions about a list of URLs: their names, and whether a folder is among them. Equal
// names are kept, and an empty list gives no names and false.
QStringList filenames(const QList<Url>& urls)
{
    QStringList names;
    names.reserve(urls.size());
    for (const Url& url : urls)
        names.append(url.lastPathComponent());
    return names;
}

bool isHasFolder(const QList<Url>& urls)
{
    return std::any_of(urls.cbegin(), urls.cend(), [](const Url& url) { return UrlExt::isDirectory(url); });
}

} // namespace ArrayExt
