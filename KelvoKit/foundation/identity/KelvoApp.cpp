// SPDX-License-Identifier: GPL-3.0-or-later
#include "KelvoApp.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <sys/utsname.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QWindow>

#include "foundation/system/Bundle.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/identity/KelvoKeys.h"
#include "foundation/text/LibraryBundle.h"
#include "foundation/identity/MachineId.h"
#include "foundation/identity/MoreOfMyAppsWindow.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/SystemAppearance.h"
#include "foundation/system/XdgDirs.h"

namespace
{

// Gathers what the program knows about itself: bundle facts, the stored start count, its
// registration, its windows and its folders. landedKelvo fills the registration, which is guarded
// by a mutex, and raises the start count; before that call, readers get the defaults set here.
// Several values are cached at first use, so the start count should be read through its cached
// function only after landedKelvo. Most folders hang below one container folder, and some of their
// getters create the folder they return.
struct Registration {
    std::mutex mutex;
    ReleaseChannel releaseChannel = ReleaseChannel::appstore;
    MyAppsId appstoreId = MyAppsId::unset;
    QString machineUUID;
};

// A local static is built at first use, under the language's own locking, so the first call may
// come from any thread.
Registration& registration()
{
    static Registration value;
    return value;
}

std::atomic<bool> g_hasNewVersion { false };

// The folder every program's own folders are named under, in each XDG base folder.
const QString& productFolderName()
{
    static const QString name = QStringLiteral("/lumvane/");
    return name;
}

Url ensuredFolder(const QString& path)
{
    if (!QFileInfo::exists(path))
        QDir().mkpath(path);
    return Url::fileURLWithPath(path, true);
}

QString libraryText(const char* key) { return libraryBundle().localizedString(QString::fromLatin1(key)); }

QList<QWindow*> applicationWindows()
{
    // The cast gives null for a plain QCoreApplication and also when no application object exists,
    // so both cases count as having no windows.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    return QGuiApplication::topLevelWindows();
}

void makeKeyAndFront(QWindow* window)
{
    // Shown first, since a hidden window cannot take the front or the focus.
    window->setVisible(true);
    window->raise();
    window->requestActivate();
}

} // namespace

QString KelvoApp::version()
{
    static const QString value = Bundle::main().shortVersionString().value_or(QString());
    return value;
}

qint64 KelvoApp::buildNo()
{
    static const qint64 value = parseBuildNumber(Bundle::main().buildVersionString().value_or(QStringLiteral("0")));
    return value;
}

QString KelvoApp::teamId() { return QStringLiteral("K4Q9ZP2M8W"); }

QString KelvoApp::bundleID()
{
    static const QString value = Bundle::main().bundleIdentifier();
    return value;
}

QString KelvoApp::executableName()
{
    static const QString value = Bundle::main().infoString(QStringLiteral("CFBundleExecutable")).value_or(bundleID());
    return value;
}

int KelvoApp::startupTimesInDefaults()
{
    // Read once and kept for the whole run. A first call before landedKelvo would fix the count
    // from before the increase.
    static const int value = SettingsStore::standard().get(KelvoKeys::kelvoStartup);
    return value;
}

ReleaseChannel KelvoApp::releaseChannel()
{
    std::lock_guard lock(registration().mutex);
    return registration().releaseChannel;
}

QString KelvoApp::machineUUID()
{
    std::lock_guard lock(registration().mutex);
    return registration().machineUUID;
}

bool KelvoApp::isHasNewVersion() { return g_hasNewVersion.load(); }

void KelvoApp::setHasNewVersion(bool value) { g_hasNewVersion.store(value); }

QString KelvoApp::appDisplayName()
{
    return Bundle::main().infoString(QStringLiteral("CFBundleDisplayName")).value_or(QString());
}

bool KelvoApp::isSystemDarkMode() { return SystemAppearance::isDarkMode(); }

bool KelvoApp::isAppleSilicon()
{
    utsname name {};
    if (uname(&name) != 0)
        return false;
    // The match is exact: Linux names 64-bit ARM "aarch64", which gives false.
    return std::string_view(name.machine) == "arm64";
}

void KelvoApp::landedKelvo(MyAppsId appstoreId, ReleaseChannel channel)
{
    {
        // The lock is taken twice and released in between, so the settings store and the machine
        // lookup run without it. The mutex is not recursive, so holding it there would deadlock if
        // those calls came back to a getter. In the gap another thread can see the new id with the
        // old channel and UUID.
        std::lock_guard lock(registration().mutex);
        registration().appstoreId = appstoreId;
    }
    SettingsStore& store = SettingsStore::standard();
    // Each call counts as one start, so a stored 4 becomes 5; landedKelvo belongs once in a run.
    store.set(KelvoKeys::kelvoStartup, store.get(KelvoKeys::kelvoStartup) + 1);
    const QString uuid = hardwareUUID();
    std::lock_guard lock(registration().mutex);
    registration().machineUUID = uuid;
    registration().releaseChannel = channel;
}

qint64 KelvoApp::getAppstoreAppId()
{
    std::lock_guard lock(registration().mutex);
    return MyApps::rawValue(registration().appstoreId);
}

// Asks the store at each call, unlike startupTimesInDefaults, which keeps its first answer.
int KelvoApp::getKelvoAppStartCount() { return SettingsStore::standard().get(KelvoKeys::kelvoStartup); }

// Relies on landedKelvo having raised the count from 0 to 1 before the cached value is first read.
bool KelvoApp::isFirstTimeStartInDefaults() { return startupTimesInDefaults() == 1; }

QString KelvoApp::hardwareUUID() { return MachineId::hardwareUuid(); }

bool KelvoApp::isXCodePreviewMode() { return qEnvironmentVariable("XCODE_RUNNING_FOR_PREVIEWS") == QLatin1String("1"); }

bool KelvoApp::isDebugMode() { return false; }

bool KelvoApp::isProductMode() { return true; }

QString KelvoApp::getAppCurrentLang()
{
    const QLocale locale;
    // Neither value names a real language, so English stands in. Otherwise only the language part
    // is returned: a zh_CN locale gives "zh".
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QStringLiteral("en");
    return QLocale::languageToCode(locale.language());
}

QString KelvoApp::getLanguageCode() { return getAppCurrentLang(); }

bool KelvoApp::isFullScreen()
{
    const QList<QWindow*> windows = applicationWindows();
    return std::any_of(windows.begin(), windows.end(), [](const QWindow* w) {
        // The window states are flags that can be combined, so full screen is tested as a bit.
        return w->isVisible() && (w->windowStates() & Qt::WindowFullScreen);
    });
}

void KelvoApp::bringWindowToFront()
{
    const QList<QWindow*> windows = applicationWindows();
    if (windows.isEmpty())
        return;
    // Raised and given the focus: activating the program is activating its window.
    windows.first()->raise();
    windows.first()->requestActivate();
}

void KelvoApp::openMoreOfMyAppsWin(const QList<MyAppsId>& apps) { MoreOfMyAppsWindow::open(apps); }

void KelvoApp::bringWindowToFrontWithUnHide()
{
    const QList<QWindow*> windows = applicationWindows();
    // A single window is brought forward even when it is not active. With two or more, only the
    // first active one is, and if none is active nothing happens.
    if (windows.size() < 2) {
        if (!windows.isEmpty())
            makeKeyAndFront(windows.first());
        return;
    }
    for (QWindow* window : windows) {
        if (window->isActive()) {
            makeKeyAndFront(window);
            return;
        }
    }
}

void KelvoApp::bringWindowToFrontWithUnHideFirst()
{
    const QList<QWindow*> windows = applicationWindows();
    if (!windows.isEmpty())
        makeKeyAndFront(windows.first());
}

Url KelvoApp::getAppContainerURL()
{
    // With a data folder "/home/u/.local/share" and an executable "app" this is
    // "/home/u/.local/share/lumvane/app". The folder is named here, not created.
    return Url::fileURLWithPath(XdgDirs::dataHome() + productFolderName() + executableName(), true);
}

Url KelvoApp::getAppDocumentPath()
{
    return ensuredFolder(getAppContainerURL().appendingPathComponent(QStringLiteral("Documents"), true).path());
}

Url KelvoApp::getAppDocumentSubFolderPath(const QString& subFolderName)
{
    Url url = getAppDocumentPath().appendingPathComponent(subFolderName, true);
    // Unlike ensuredFolder, this form of create_directories throws
    // std::filesystem::filesystem_error when it fails, so callers must be ready for it.
    if (!QFileInfo(url.path()).isDir())
        std::filesystem::create_directories(std::filesystem::path(url.path().toStdString()));
    return url;
}

Url KelvoApp::getAppSanboxLogsPath()
{
    // Built on stateHome rather than the container's dataHome, and not created here.
    return Url::fileURLWithPath(XdgDirs::stateHome() + productFolderName() + executableName(), true);
}

Url KelvoApp::getAppSanboxSubFolder(const QString& folderName)
{
    return getAppContainerURL().appendingPathComponent(folderName, true);
}

Url KelvoApp::getAppSanboxAssetFilesPath()
{
    return ensuredFolder(getAppSanboxSubFolder(QStringLiteral("assetFiles")).path());
}

Url KelvoApp::getAppSanboxExportFilesPath()
{
    return ensuredFolder(getAppSanboxSubFolder(QStringLiteral("export")).path());
}

Url KelvoApp::getAppSanboxBackupFilesPath()
{
    return ensuredFolder(getAppSanboxSubFolder(QStringLiteral("backup")).path());
}

Url KelvoApp::getSandboxAssetFileUrl(const QString& fileName, const QString& fileExt)
{
    // The dot is added here, so fileExt comes without one. Asking for the URL also creates the
    // asset folder if it is missing, which the copy below depends on.
    return getAppSanboxAssetFilesPath().appendingPathComponent(fileName + QLatin1Char('.') + fileExt, false);
}

void KelvoApp::copyBundleFileToSandboxAssetFilesFolder(const QString& fileName, const QString& fileExt)
{
    const Url destination = getSandboxAssetFileUrl(fileName, fileExt);
    // An existing file is kept as it is, so a changed bundle file does not replace an earlier
    // copy.
    if (QFileInfo::exists(destination.path())) {
        DiagnosticPrint::line(QStringLiteral("Asset files already exist"));
        return;
    }
    const auto source = Bundle::main().url(fileName, fileExt);
    if (!source) {
        DiagnosticPrint::line(QStringLiteral("Source File not found ") + fileName + QLatin1Char('.') + fileExt);
        return;
    }
    // QFile::copy never overwrites, so a file that appears after the check above makes it fail.
    if (!QFile::copy(source->path(), destination.path())) {
        DiagnosticPrint::line(QStringLiteral("Unable to copy file ") + source->absoluteString() + QStringLiteral(" to ")
            + destination.absoluteString());
    }
}

// The accessor's name doubles as the lookup key, so renaming one changes the text it finds. The
// static keeps the returned reference valid, and also keeps the first text for the whole run.
#define KELVO_LIBRARY_TEXT(name)                        \
    const QString& KelvoApp::name()                     \
    {                                                   \
        static const QString text = libraryText(#name); \
        return text;                                    \
    }
KELVO_LIBRARY_TEXT(kelvoTextPleaseInitAppId)
KELVO_LIBRARY_TEXT(kelvoTextOK)
KELVO_LIBRARY_TEXT(kelvoTextLater)
KELVO_LIBRARY_TEXT(kelvoTextDearUser)
KELVO_LIBRARY_TEXT(kelvoTextCanYouGiveMeReview)
KELVO_LIBRARY_TEXT(kelvoTextUpgrade)
KELVO_LIBRARY_TEXT(kelvoTextNewVersionAvaliable)
#undef KELVO_LIBRARY_TEXT

qint64 KelvoApp::parseBuildNumber(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // One sign is skipped for the digit check but stays in the text converted below: "-7" gives
    // -7, and a lone "+" gives 0.
    qsizetype start = (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')) ? 1 : 0;
    if (start == text.size())
        return 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        // Stricter than toLongLong, which ignores blanks around a number: " 42" and "1.2" both
        // give 0.
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Digits alone can still overflow: 9223372036854775808 is one above the largest qint64 and
    // gives 0.
    return ok ? value : 0;
}
