// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "foundation/url/Url.h"

// A folder of resources with an information dictionary and localised string
// tables, in the role of the platform's bundles.
//
// Layout of a bundle folder: "Info.json" (optional information dictionary),
// "<language>.lproj/Localizable.json" (a string table per localisation: one
// JSON object of key to text) and any other resource files.
//
// The main bundle is the running program: its folder is the one holding the
// executable, its resources are "../share/lumvane" beside that folder when
// installed, and its information dictionary is set by the program's main()
// before anything reads it.
class Bundle final
{
public:
    static const Bundle& main();
    // Sets the main bundle's information dictionary (identifier, versions,
    // display name). Called once by each program's main() and by the test
    // harness, before other threads start.
    static void setMainInfo(const QVariantMap& info);

    // Opens the bundle folder at url; none when no folder is there.
    static std::optional<Bundle> open(const Url& url);

    Url bundleURL() const { return m_bundleURL; }
    std::optional<Url> resourceURL() const { return m_resourceURL; }
    QVariantMap infoDictionary() const;

    // The information entry for key when present and text.
    std::optional<QString> infoString(const QString& key) const;
    std::optional<QString> shortVersionString() const;
    std::optional<QString> buildVersionString() const;
    // "CFBundleIdentifier", or "" when missing.
    QString bundleIdentifier() const;

    // The resource file name.ext, looked up in the resource folder and then in
    // the bundle folder; none when missing.
    std::optional<Url> url(const QString& name, const QString& ext) const;
    // The same inside a folder of the bundle ("fonts", "a/b"); a folder that
    // climbs out of the bundle ("..") finds nothing.
    std::optional<Url> url(const QString& name, const QString& ext, const QString& subdirectory) const;

    // The localisations the bundle holds (the names of its ".lproj" folders).
    QStringList localizations() const;
    // The localisation used for texts: the localisation that best matches
    // the first of the user's preferred languages that any held one matches
    // (see bestLocalization), else "en", else the first one held.
    QString preferredLocalization() const;
    // The held localisation that serves the language tag wanted ("de-AT",
    // "zh_TW", "zh-Hans-CN", "no"): the tag itself, then its language with
    // its script ("zh-Hant"), its language with its region ("pt-PT"), its
    // language alone ("de"), then any held one of the same language
    // ("pt-BR" is served by "pt-PT"); none when no held one has its language.
    static std::optional<QString> bestLocalization(const QStringList& held, const QString& wanted);
    // The text for key in the preferred localisation (see below).
    QString localizedString(const QString& key) const;
    // The text for key in the table of the given localisation (a name from
    // localizations()). A table that lacks the key, or a localisation without
    // a table, gives the English text ("en"), so a text not translated yet
    // shows in English; the key itself when English lacks it too.
    QString localizedString(const QString& key, const QString& localization) const;

    // The user's preferred languages: the stored "AppleLanguages" list when
    // one is set (an entry "Base" stands for the system's), then the system's.
    // Each tag is followed by its language-and-script name ("zh-TW" by
    // "zh-Hant") when that differs from it.
    static QStringList preferredLanguages();

private:
    struct Tables;
    // The table of one localisation, read on first use; callers hold the
    // tables' mutex.
    const QHash<QString, QString>& table(const QString& localization) const;

    Bundle(Url bundleURL, std::optional<Url> resourceURL, bool isMain);

    Url m_bundleURL;
    std::optional<Url> m_resourceURL;
    bool m_isMain = false;
    std::shared_ptr<Tables> m_tables;
};
