// SPDX-License-Identifier: GPL-3.0-or-later
#include "KelvoKit.h"

#include <mutex>
#include <set>

#include <QFontDatabase>
#include <QStringList>

#include "foundation/text/LibraryBundle.h"

namespace
{

// Loads the library's icon fonts into Qt's font database. Both public calls go through
// registerFont, which remembers the loaded names for the whole process, so the calls can be
// repeated and mixed.
const QString fontFolder = QStringLiteral("fonts");
// Qt reads WOFF2 through FreeType, so the bundle keeps the fonts compressed.
const QString fontType = QStringLiteral("woff2");

const QStringList iconFonts {
    QStringLiteral("devopicons"),
    QStringLiteral("file-icons"),
    QStringLiteral("fontawesome"),
    QStringLiteral("mfixx"),
    QStringLiteral("octicons"),
};

void registerFont(const QString& name)
{
    static std::mutex mutex;
    static std::set<QString> registered;
    // Held through the load as well as the lookup; otherwise two threads could both miss the name
    // and add the font twice.
    const std::lock_guard lock(mutex);
    if (registered.count(name) != 0)
        return;
    const auto file = libraryBundle().url(name, fontType, fontFolder);
    // addApplicationFont() returns -1 on failure. qFatal ends the program, so a name enters the
    // set after a successful load.
    if (!file || QFontDatabase::addApplicationFont(file->path()) < 0)
        qFatal("Couldn't create font from data");
    registered.insert(name);
}

} // namespace

void KelvoKit::registerFonts()
{
    for (const QString& name : iconFonts)
        registerFont(name);
}

void KelvoKit::registerFontAwesome() { registerFont(QStringLiteral("fontawesome")); }
