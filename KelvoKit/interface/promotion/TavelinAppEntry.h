// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/identity/MyAppsId.h"

// How a promotion card lays an application out: a row of pictures under
// the texts (standard), or one picture beside the features (sidePicture).
enum class TavelinAppCardLayout {
    standard,
    sidePicture,
};

// One application of the maker as the promotion panel shows it. The table
// is constant: at most one entry per identifier, none for unset.
struct TavelinAppEntry {
    MyAppsId id = MyAppsId::unset;
    // Shown through the main bundle's texts, so a program may translate it;
    // untranslated it shows as it stands.
    QString displayName;
    // Keys of the library's text table: one line of description, and the
    // features (several lines).
    QString subtitleKey;
    QString featuresKey;
    // A PNG picture of the library bundle, without extension.
    QString iconName;
    // WebP pictures of the library bundle, without extension, in order.
    QStringList pictureNames;
    TavelinAppCardLayout layout = TavelinAppCardLayout::standard;

    // The entry of an identifier; none for unset.
    static std::optional<TavelinAppEntry> of(MyAppsId id);
    // Every entry, in the table's order.
    static const QList<TavelinAppEntry>& all();
};
