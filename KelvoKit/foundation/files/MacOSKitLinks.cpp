// SPDX-License-Identifier: GPL-3.0-or-later
// MacOSKit: settings and program links, relaunching, processors and icons.
#include "MacOSKit.h"

#include <cstdlib>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

#include "foundation/system/DesktopEntry.h"
#include "foundation/files/FileManagerIntegration.h"
#include "foundation/system/DesktopOpener.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/SettingsStore.h"

namespace
{

// Links with this scheme are answered with the desktop's settings program instead of being opened
// as addresses.
const QString settingsScheme = QStringLiteral("x-apple.systempreferences");

// The settings programs of the common desktops, by desktop entry id.
const QStringList settingsPrograms = {
    QStringLiteral("org.gnome.Settings"),
    QStringLiteral("gnome-control-center"),
    QStringLiteral("systemsettings"),
    QStringLiteral("org.kde.systemsettings"),
    QStringLiteral("xfce-settings-manager"),
    QStringLiteral("cinnamon-settings"),
    QStringLiteral("budgie-control-center"),
    QStringLiteral("matecc"),
    QStringLiteral("lxqt-config"),
};

// The installed settings program, preferring one meant for the running desktop.
std::optional<DesktopEntry> desktopSettingsProgram()
{
    // Holds the first installed program in list order that is not meant for the running desktop;
    // it is used only when the whole list has no better match.
    std::optional<DesktopEntry> fallback;
    const QStringList desktops = DesktopEntry::currentDesktops();
    for (const QString& id : settingsPrograms) {
        auto entry = DesktopEntry::find(id);
        if (!entry)
            continue;
        // A program meant for the running desktop wins at once, even when an earlier entry in the
        // list is already the fallback.
        if (entry->isShownIn(desktops))
            return entry;
        if (!fallback)
            fallback = entry;
    }
    return fallback;
}

void openDesktopSettings()
{
    // With no known settings program installed this does nothing, and the caller is not told.
    if (const auto program = desktopSettingsProgram())
        Desktop::opener()->launchApplication(program->filePath(), {});
}

void openSettingsLink(const QString& link)
{
    const Url url = Url::fromString(link);
    // A link that forms no address also opens the settings program, unlike openUrl(), which prints
    // a line for such a text.
    if (url.isEmpty() || url.scheme() == settingsScheme) {
        openDesktopSettings();
        return;
    }
    Desktop::opener()->openUrl(url.toQUrl());
}

QIcon iconNamed(const QString& name)
{
    // An entry's icon may be given as a file path or as a theme name; only an absolute path is
    // loaded as a file.
    if (QDir::isAbsolutePath(name))
        return QIcon(name);
    return QIcon::fromTheme(name);
}

std::optional<DesktopEntry> entryNamed(const QString& application)
{
    // The id is tried first because it needs no scan; only then are the entries of all application
    // folders loaded and compared by name.
    if (auto entry = DesktopEntry::find(application))
        return entry;
    const QStringList folders = DesktopEntry::applicationFolders();
    for (const QString& folder : folders) {
        // Sorting by name makes the choice repeatable when several entries in a folder carry the
        // same name: the first file wins, and earlier folders win over later ones.
        const QStringList files = QDir(folder).entryList({ QStringLiteral("*.desktop") }, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            auto entry = DesktopEntry::load(folder + QLatin1Char('/') + file);
            // The comparison is exact and case-sensitive, so "files" does not find an entry named
            // "Files". Hidden entries are passed over here.
            if (entry && !entry->isHidden() && entry->name() == application)
                return entry;
        }
    }
    return std::nullopt;
}

} // namespace

// The pane name is ignored, since the settings program is opened as a whole.
void MacOSKit::openSystemPrefPane(const QString&) { openDesktopSettings(); }

void MacOSKit::openSystemPrefPaneByDeeplink(const QString& link) { openSettingsLink(link); }

bool MacOSKit::openSysPrefFinderExtension()
{
    const FileManagerIntegration integration = FileManagerIntegration::standard();
    // Every state other than installed leads to an installation, so an outdated one is renewed
    // too. If install() throws, the exception passes on to the caller and no result is returned.
    if (integration.state() == FileManagerIntegration::State::installed)
        return false;
    integration.install();
    return true;
}

void MacOSKit::openSysPrefExtShare()
{
    // Only the scheme of this link decides what happens; the pane named after it does not reach
    // the settings program. The same holds for the privacy links below.
    openSettingsLink(QStringLiteral("x-apple.systempreferences:com.apple.preferences.extensions?Sharing"));
}

void MacOSKit::openSysPrefFolderPrivacy()
{
    openSettingsLink(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_FilesAndFolders"));
}

void MacOSKit::openSysPrefScreenRecord()
{
    openSettingsLink(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"));
}

void MacOSKit::openSysPrefPrivacyAllFiles()
{
    openSettingsLink(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
}

void MacOSKit::openSysPrefPrivacyMicrophone()
{
    openSettingsLink(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"));
}

void MacOSKit::openSysPrefPrivacyCamera()
{
    openSettingsLink(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Camera"));
}

void MacOSKit::openSysPrefPrivacySpeechRecognition()
{
    openSettingsLink(
        QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_SpeechRecognition"));
}

void MacOSKit::openUrl(const QString& text)
{
    const Url url = Url::fromString(text);
    if (url.isEmpty()) {
        DiagnosticPrint::line(QStringLiteral("Not an address: ") + text);
        return;
    }
    Desktop::opener()->openUrl(url.toQUrl());
}

void MacOSKit::openApp(const QString& bundleID)
{
    const auto entry = DesktopEntry::find(bundleID);
    if (!entry)
        return;
    Desktop::opener()->launchApplication(entry->filePath(), { QCoreApplication::applicationFilePath() });
}

void MacOSKit::relaunchAppOnLanguageChange(const QStringList& arguments)
{
    // The settings must be on disk before the new instance starts, or it could read the old
    // values.
    SettingsStore::standard().sync();
    Desktop::opener()->launchNewInstance(arguments);
    // std::exit runs static destructors but does not unwind the stack, so local objects of the
    // callers are not destroyed; work that relies on them must be finished before the call.
    std::exit(0);
}

int MacOSKit::getCPUCount()
{
    // This counts the configured processors, including any that are offline. A failure gives -1,
    // which becomes 1 so that callers can divide by the count or size a pool with it.
    const long count = sysconf(_SC_NPROCESSORS_CONF);
    return count > 0 ? static_cast<int>(count) : 1;
}

std::optional<QIcon> MacOSKit::getAppIcon(const QString& file)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        return std::nullopt;
    if (info.suffix() == QLatin1String("desktop")) {
        // An entry that does not load or names no icon falls through to the icon of its file type.
        if (const auto entry = DesktopEntry::load(file); entry && !entry->icon().isEmpty())
            return iconNamed(entry->icon());
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    // The generic icon is used when the theme lacks the exact one. If it lacks both, the optional
    // is still filled, but with a null icon.
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
}

std::optional<QIcon> MacOSKit::getAppIconForBundleID(const QString& bundleID)
{
    const auto entry = DesktopEntry::find(bundleID);
    // The path of the entry file is passed on, so its desktop suffix makes getAppIcon() prefer the
    // icon named in the entry.
    return entry ? getAppIcon(entry->filePath()) : std::nullopt;
}

std::optional<QIcon> MacOSKit::getAppIconForApplication(const QString& application)
{
    const auto entry = entryNamed(application);
    return entry ? getAppIcon(entry->filePath()) : std::nullopt;
}
