// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefTabs.h"

#include <QStringList>

#include "foundation/text/MText.h"

namespace PrefTabs
{

// Fixes the set and order of the pages in two lists: all() adds labels and symbols for the
// toolbar, and identifiers() is what isPage() searches. Keep them in step: a tab present only in
// all() would get a toolbar item but no page.
QList<Tab> all()
{
    return {
        { prefGenerate, MText::sysGeneral(), QStringLiteral("gear") },
        { prefModels, MText::sysAIModels(), QStringLiteral("brain.head.profile") },
        { prefFinder, MText::sysEmbed(), QStringLiteral("filemenu.and.cursorarrow") },
        { prefMyApps, MText::sysApps(), QStringLiteral("sparkles.rectangle.stack") },
        { prefAbout, MText::sysAbout(), QStringLiteral("info.circle") },
    };
}

QStringList identifiers() { return { prefGenerate, prefModels, prefFinder, prefMyApps, prefAbout }; }

bool isPage(const QString& identifier) { return identifiers().contains(identifier); }

} // namespace PrefTabs
