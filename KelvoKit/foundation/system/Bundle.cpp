// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bundle.h"

#include <mutex>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include "foundation/system/SettingsStore.h"

// Finds resource files and localised texts in a bundle folder, reading its JSON files on first
// need and keeping the results here. Copies of a bundle share one Tables object, so a file read
// through one copy serves them all, and the mutex guards both caches. The main bundle differs: its
// information comes from a global map with its own mutex. A text lookup goes from the preferred
// languages to the best held localisation, then to its table, then to the English one, and ends
// with the key itself.
struct Bundle::Tables {
    std::mutex mutex;
    std::optional<QVariantMap> info;
    QHash<QString, QHash<QString, QString>> strings; // localisation -> key -> text
};

namespace
{

std::mutex g_mainInfoMutex;
QVariantMap g_mainInfo;

QString executableDir()
{
    // On Linux this link names the running executable, whatever the working directory is. The
    // current directory stands in when the link cannot be read.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.symLinkTarget().isEmpty() ? QDir::currentPath() : QFileInfo(exe.symLinkTarget()).absolutePath();
}

// A file that is missing, malformed or not a JSON object gives an empty object, so callers cannot
// tell these cases from an empty one.
QJsonObject readJsonObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The tags, each followed by its language-and-script name when that differs
// from it ("zh-CN" by "zh-Hans", "zh-TW" by "zh-Hant"), so a localisation
// named by language and script serves the regional tags written in it.
QStringList withScriptNames(const QStringList& tags)
{
    QStringList names;
    for (const QString& tag : tags) {
        names << tag;
        const QLocale locale(tag);
        // A tag QLocale does not recognise becomes the C locale. It stays in the list but gets no
        // script name.
        if (locale.language() == QLocale::C || locale.script() == QLocale::AnyScript)
            continue;
        const QString scripted
            = QLocale::languageToCode(locale.language()) + QLatin1Char('-') + QLocale::scriptToCode(locale.script());
        // For "de-AT" and "de-DE" the result is "de-AT", "de-Latn", "de-DE": the second "de-Latn"
        // is left out.
        if (scripted != tag && !names.contains(scripted))
            names << scripted;
    }
    return names;
}

} // namespace

Bundle::Bundle(Url bundleURL, std::optional<Url> resourceURL, bool isMain)
    : m_bundleURL(std::move(bundleURL))
    , m_resourceURL(std::move(resourceURL))
    , m_isMain(isMain)
    , m_tables(std::make_shared<Tables>())
{
}

const Bundle& Bundle::main()
{
    // Built once, on the first call, and safely so when several threads arrive together. Whether
    // the resource folder exists is decided at that moment.
    static const Bundle bundle = [] {
        const QString dir = executableDir();
        const QString installed = QDir::cleanPath(dir + QStringLiteral("/../share/lumvane"));
        std::optional<Url> resources;
        if (QFileInfo(installed).isDir())
            resources = Url::fileURLWithPath(installed, true);
        return Bundle(Url::fileURLWithPath(dir, true), resources, true);
    }();
    return bundle;
}

void Bundle::setMainInfo(const QVariantMap& info)
{
    std::lock_guard lock(g_mainInfoMutex);
    g_mainInfo = info;
}

std::optional<Bundle> Bundle::open(const Url& url)
{
    if (!url.isFileURL() || !QFileInfo(url.path()).isDir())
        return std::nullopt;
    const Url folder = Url::fileURLWithPath(url.path(), true);
    return Bundle(folder, folder, false);
}

QVariantMap Bundle::infoDictionary() const
{
    if (m_isMain) {
        // The map is copied under the lock, so the caller's copy is unaffected by a later
        // setMainInfo().
        std::lock_guard lock(g_mainInfoMutex);
        return g_mainInfo;
    }
    std::lock_guard lock(m_tables->mutex);
    // An empty dictionary from a missing file is kept too, so a file added or changed later is not
    // seen by this bundle or its copies.
    if (!m_tables->info)
        m_tables->info = readJsonObject(m_bundleURL.path() + QStringLiteral("/Info.json")).toVariantMap();
    return *m_tables->info;
}

std::optional<QString> Bundle::infoString(const QString& key) const
{
    const QVariantMap info = infoDictionary();
    const auto it = info.constFind(key);
    // Values are not converted: a version written as a JSON number counts as missing.
    if (it == info.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

std::optional<QString> Bundle::shortVersionString() const
{
    return infoString(QStringLiteral("CFBundleShortVersionString"));
}

std::optional<QString> Bundle::buildVersionString() const { return infoString(QStringLiteral("CFBundleVersion")); }

QString Bundle::bundleIdentifier() const
{
    return infoString(QStringLiteral("CFBundleIdentifier")).value_or(QString());
}

std::optional<Url> Bundle::url(const QString& name, const QString& ext) const { return url(name, ext, QString()); }

std::optional<Url> Bundle::url(const QString& name, const QString& ext, const QString& subdirectory) const
{
    const QString fileName = ext.isEmpty() ? name : name + QLatin1Char('.') + ext;
    // A slash is refused here, so folders can be given only through subdirectory, where they are
    // checked.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return std::nullopt;
    // Empty parts are dropped, so "a//b/" means "a/b". Only a whole part ".." is refused; a folder
    // named "a..b" is accepted.
    const QStringList folders = subdirectory.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (folders.contains(QStringLiteral("..")) || subdirectory.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QString relative
        = folders.isEmpty() ? fileName : folders.join(QLatin1Char('/')) + QLatin1Char('/') + fileName;
    // The order matters: a file in the resource folder hides one with the same relative path in
    // the bundle folder.
    for (const auto& folder : { m_resourceURL, std::optional<Url>(m_bundleURL) }) {
        if (!folder)
            continue;
        const QString path = folder->path() + QLatin1Char('/') + relative;
        if (QFileInfo::exists(path))
            return Url::fileURLWithPath(path);
    }
    return std::nullopt;
}

QStringList Bundle::localizations() const
{
    const QString root = (m_resourceURL ? *m_resourceURL : m_bundleURL).path();
    QStringList names;
    const QStringList entries = QDir(root).entryList({ QStringLiteral("*.lproj") }, QDir::Dirs);
    // Cuts the six characters of ".lproj", so "de.lproj" gives "de".
    for (const QString& entry : entries)
        names << entry.chopped(6);
    return names;
}

QStringList Bundle::preferredLanguages()
{
    QStringList languages;
    const QVariant stored = SettingsStore::standard().rawValue(QStringLiteral("AppleLanguages"));
    // A stored value that does not decode as a list counts as empty, which leaves the system's
    // languages.
    const QStringList storedList = SettingsCodec<QStringList>::decode(stored).value_or(QStringList());
    for (const QString& lang : storedList) {
        if (lang != QLatin1String("Base"))
            languages << lang;
    }
    languages << QLocale::system().uiLanguages();
    return withScriptNames(languages);
}

std::optional<QString> Bundle::bestLocalization(const QStringList& held, const QString& wanted)
{
    QString tag = wanted;
    // Folder names use hyphens, so "zh_TW" is compared as "zh-TW".
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    if (held.contains(tag))
        return tag;
    const QLocale locale(tag);
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return std::nullopt;
    const QString language = QLocale::languageToCode(locale.language());
    // QLocale fills in the parts a tag leaves out, so "zh-TW" is tried as "zh-Hant" first. Script
    // comes before region because it decides whether the reader can read the text.
    const QStringList candidates { language + QLatin1Char('-') + QLocale::scriptToCode(locale.script()),
        language + QLatin1Char('-') + QLocale::territoryToCode(locale.territory()),
        language };
    for (const QString& candidate : candidates) {
        if (held.contains(candidate))
            return candidate;
    }
    // Last resort: with "en" and "pt-PT" held, "pt-BR" fails as "pt-Latn", "pt-BR" and "pt", then
    // matches "pt-PT" by its first part.
    for (const QString& name : held) {
        if (name.section(QLatin1Char('-'), 0, 0) == language)
            return name;
    }
    return std::nullopt;
}

QString Bundle::preferredLocalization() const
{
    const QStringList held = localizations();
    if (held.isEmpty())
        return {};
    const QStringList wanted = preferredLanguages();
    // The order of languages outweighs the quality of the match: for "pt-BR" then "en", a held
    // "pt-PT" is chosen over an exact "en".
    for (const QString& lang : wanted) {
        if (auto best = bestLocalization(held, lang))
            return *best;
    }
    if (held.contains(QStringLiteral("en")))
        return QStringLiteral("en");
    return held.first();
}

// The localisation is worked out anew on each call, which lists the folders and reads the
// settings, so callers with many keys can pass one localisation to the other overload.
QString Bundle::localizedString(const QString& key) const { return localizedString(key, preferredLocalization()); }

const QHash<QString, QString>& Bundle::table(const QString& lang) const
{
    auto it = m_tables->strings.find(lang);
    if (it == m_tables->strings.end()) {
        QHash<QString, QString> table;
        // An empty name, as preferredLocalization() gives when nothing is held, or one with a
        // slash reads no file. The empty table is still stored, so the lookup moves on to English.
        if (!lang.isEmpty() && !lang.contains(QLatin1Char('/'))) {
            const QString root = (m_resourceURL ? *m_resourceURL : m_bundleURL).path();
            const QJsonObject object
                = readJsonObject(root + QLatin1Char('/') + lang + QStringLiteral(".lproj/Localizable.json"));
            for (auto entry = object.begin(); entry != object.end(); ++entry)
                table.insert(entry.key(), entry.value().toString());
        }
        it = m_tables->strings.insert(lang, table);
    }
    return *it;
}

QString Bundle::localizedString(const QString& key, const QString& lang) const
{
    // Held over both table lookups, since table() may add to the shared hash.
    std::lock_guard lock(m_tables->mutex);
    const QHash<QString, QString>& texts = table(lang);
    const auto found = texts.constFind(key);
    if (found != texts.constEnd())
        return *found;
    // The development language holds every key.
    const QString english = QStringLiteral("en");
    // Loading the English table may insert into the hash and invalidate texts, so texts must not
    // be used from here on.
    return lang == english ? key : table(english).value(key, key);
}
