// SPDX-License-Identifier: GPL-3.0-or-later
#include "TavelinAppEntry.h"

#include <algorithm>

namespace
{

// The pictures are drawn by tools/make_app_pictures.py.
TavelinAppEntry entry(MyAppsId id, const char* name, const char* slug, TavelinAppCardLayout layout, int pictures)
{
    // The name goes into the text keys and the slug into the file names: "Framelet" and "framelet"
    // give maTextFrameletSubtitle, maTextFrameletFeatures and appicon-framelet.
    const QString key = QString::fromLatin1(name);
    const QString file = QString::fromLatin1(slug);
    QStringList pictureNames;
    // Numbering starts at 1, so a count of 3 gives framelet-1, framelet-2 and framelet-3; a count
    // of 0 leaves the list empty.
    for (int i = 1; i <= pictures; ++i)
        pictureNames.append(file + QLatin1Char('-') + QString::number(i));
    // Aggregate initialisation goes by position, so these values must keep the order of the
    // struct's fields.
    return TavelinAppEntry { id,
        MyApps::description(id),
        QStringLiteral("maText") + key + QStringLiteral("Subtitle"),
        QStringLiteral("maText") + key + QStringLiteral("Features"),
        QStringLiteral("appicon-") + file,
        pictureNames,
        layout };
}

} // namespace

const QList<TavelinAppEntry>& TavelinAppEntry::all()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid for callers.
    static const QList<TavelinAppEntry> table {
        entry(MyAppsId::pixeno, "Lumvane", "lumvane", TavelinAppCardLayout::standard, 3),
        entry(MyAppsId::tidescribe, "Tidescribe", "tidescribe", TavelinAppCardLayout::standard, 3),
        entry(MyAppsId::framelet, "Framelet", "framelet", TavelinAppCardLayout::standard, 3),
        entry(MyAppsId::glyphbox, "Glyphbox", "glyphbox", TavelinAppCardLayout::standard, 3),
        entry(MyAppsId::sheafy, "Sheafy", "sheafy", TavelinAppCardLayout::standard, 3),
        entry(MyAppsId::cliptide, "Cliptide", "cliptide", TavelinAppCardLayout::sidePicture, 1),
    };
    return table;
}

std::optional<TavelinAppEntry> TavelinAppEntry::of(MyAppsId id)
{
    const QList<TavelinAppEntry>& table = all();
    const auto found
        = std::find_if(table.cbegin(), table.cend(), [id](const TavelinAppEntry& e) { return e.id == id; });
    if (found == table.cend())
        return std::nullopt;
    // Returns a copy, which the caller may change without touching the table.
    return *found;
}
