// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// The pages of the preferences window. Each identifier names a page, its
// toolbar item and a value of PrefViewModel::selectedTab.
namespace PrefTabs
{

inline const QString prefGenerate = QStringLiteral("prefGenerate");
inline const QString prefModels = QStringLiteral("prefModels");
inline const QString prefFinder = QStringLiteral("prefFinder");
inline const QString prefMyApps = QStringLiteral("prefMyApps");
inline const QString prefAbout = QStringLiteral("prefAbout");

struct Tab {
    QString identifier;
    // The toolbar label, a text of the library (MText).
    QString label;
    // The toolbar symbol (Symbols).
    QString symbol;
};

// The five pages in toolbar order, left to right, with their labels in the
// user's language. Main thread.
QList<Tab> all();
// The five identifiers in toolbar order.
QStringList identifiers();
bool isPage(const QString& identifier);

} // namespace PrefTabs
