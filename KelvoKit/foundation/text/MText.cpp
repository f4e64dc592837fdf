// SPDX-License-Identifier: GPL-3.0-or-later
#include "MText.h"

#include <atomic>

#include "foundation/text/LibraryBundle.h"

namespace
{

// Serves interface texts from the library bundle and counts the table lookups. Getters generated
// from the key list hold their text in a static and reach lookUp once, while getSysLang reaches it
// on every call. The counter is atomic because different getters may run on different threads.
std::atomic<int> g_lookups { 0 };

QString lookUp(const QString& key)
{
    const Bundle& bundle = libraryBundle();
    ++g_lookups;
    return bundle.localizedString(key);
}

} // namespace

// Function-local statics give each text its one-time guard: concurrent first
// readers wait for the one lookup.
#define KELVO_MTEXT_DEFINE(name)                                   \
    const QString& MText::name()                                   \
    {                                                              \
        static const QString text = lookUp(QStringLiteral(#name)); \
        return text;                                               \
    }
// The key list also drives the declarations, so a new key needs no edit here.
KELVO_MTEXT_KEYS(KELVO_MTEXT_DEFINE)
#undef KELVO_MTEXT_DEFINE

QString MText::sysMenuSpacer() { return QStringLiteral("       "); }

QString MText::getSysLang(const QString& langEnName) { return lookUp(QStringLiteral("sysLang_") + langEnName); }

int MText::lookupCount() { return g_lookups.load(); }
