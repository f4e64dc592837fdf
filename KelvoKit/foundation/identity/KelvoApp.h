// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "foundation/identity/MyAppsId.h"
#include "foundation/identity/ReleaseChannel.h"
#include "foundation/url/Url.h"

class HttpDataTask;

// The running program: identity, distribution channel, start counter,
// environment and its own folders.
//
// Each program registers its launch with landedKelvo() on the main thread at
// start-up; values that need a lookup are computed once, on first use, from
// any thread.
//
// Folders: each program has folders of its own named after its executable:
// its data in $XDG_DATA_HOME/lumvane/<program>/ ("Documents" and the other
// folders below), its logs in $XDG_STATE_HOME/lumvane/<program>/. The user's
// own Documents folder is never used.
class KelvoApp final
{
public:
    KelvoApp() = delete;

    // Identity (computed on first use, then kept).
    static QString version();
    static qint64 buildNo();
    static QString teamId();
    static QString bundleID();
    // The program's executable name ("lumvane", "lumvane-quick-action") from
    // the information value "CFBundleExecutable", which names its folders;
    // the bundle identifier when there is none.
    static QString executableName();
    static int startupTimesInDefaults();

    // Registration state.
    static ReleaseChannel releaseChannel();
    static QString machineUUID();
    static bool isHasNewVersion();
    static void setHasNewVersion(bool value);

    // Derived at each use.
    static QString appDisplayName();
    // Whether the desktop prefers a dark appearance: the settings portal's
    // answer, else the platform palette's window lightness
    // (SystemAppearance::isDarkMode). Blocks for the portal's answer. Main thread.
    static bool isSystemDarkMode();
    static bool isAppleSilicon();

    // Launch and start counter.
    static void landedKelvo(MyAppsId appstoreId, ReleaseChannel channel);
    static qint64 getAppstoreAppId();
    static int getKelvoAppStartCount();
    static bool isFirstTimeStartInDefaults();

    // Machine and environment.
    static QString hardwareUUID();
    static bool isXCodePreviewMode();
    static bool isDebugMode();
    static bool isProductMode();
    static QString getAppCurrentLang();
    static QString getLanguageCode();
    static bool isFullScreen();

    // Windows; nothing happens without a GUI application object.
    // Raises the program's first window and activates it (the keyboard focus
    // moves to it from whatever window had it).
    static void bringWindowToFront();
    static void bringWindowToFrontWithUnHide();
    static void bringWindowToFrontWithUnHideFirst();
    // Opens a new promotion window for the applications, in that order, on
    // every call, through the factory the interface kit installs
    // (MoreOfMyAppsWindow); an open one is neither reused nor raised.
    static void openMoreOfMyAppsWin(const QList<MyAppsId>& apps);

    // Folders.
    // The program's data folder, $XDG_DATA_HOME/lumvane/<program>/ (not
    // created here).
    static Url getAppContainerURL();
    static Url getAppDocumentPath();
    // Documents plus the name, created with its parents when missing; throws
    // std::filesystem::filesystem_error when it cannot be created.
    static Url getAppDocumentSubFolderPath(const QString& subFolderName);
    // $XDG_STATE_HOME/lumvane/<program>/ (not created here).
    static Url getAppSanboxLogsPath();
    // The folder of that name in the data folder (not created here).
    static Url getAppSanboxSubFolder(const QString& folderName);
    static Url getAppSanboxAssetFilesPath();
    static Url getAppSanboxExportFilesPath();
    static Url getAppSanboxBackupFilesPath();
    static Url getSandboxAssetFileUrl(const QString& fileName, const QString& fileExt);
    static void copyBundleFileToSandboxAssetFilesFolder(const QString& fileName, const QString& fileExt);

    // The library texts of the review prompt and the store version check.
    static const QString& kelvoTextPleaseInitAppId();
    static const QString& kelvoTextOK();
    static const QString& kelvoTextLater();
    static const QString& kelvoTextDearUser();
    static const QString& kelvoTextCanYouGiveMeReview();
    static const QString& kelvoTextUpgrade();
    static const QString& kelvoTextNewVersionAvaliable();

    // Store version check. The lookup asks the store's lookup service (a
    // setting; while it is empty no check runs) for this program's bundle
    // identifier and compares the versions numerically. Completions run on
    // the main thread, on a later turn of the event loop, with either a flag
    // (a newer version is offered) or an error.
    using UpdateCompletion = std::function<void(std::optional<bool> isNewer, std::exception_ptr error)>;
    static constexpr std::chrono::milliseconds storeLookupTimeout { 60000 };
    // On every seventh start (the start counter a multiple of 7): asks the
    // store; a newer version sets isHasNewVersion and shows the new-version
    // alert. Without a registered application it shows the "please register"
    // alert instead. The completion is not called when no lookup ran. Main
    // thread.
    static void checkStoreIsHasNewVersion(UpdateCompletion completion);
    // Starts the lookup and returns its task. Throws VersionError
    // (invalidBundleInfo) before any request when the version or identifier
    // cannot be read or no lookup address forms. The completion gets
    // VersionError (invalidResponse) for a non-2xx status or an answer
    // without a version, StringError for a transport failure or a body that
    // is not JSON. Any thread.
    static std::shared_ptr<HttpDataTask> isUpdateAvailable(
        UpdateCompletion completion, std::chrono::milliseconds timeout = storeLookupTimeout);

    // Store, shop and support pages. Their addresses are settings
    // (ServiceAddressKeys); an empty one opens nothing. Main thread.

    // The application's store product page: the store page base, "/app/id"
    // and the raw value. None, without a line, while the base is empty or the
    // application's store identifier is not known
    // (MyApps::hasStoreIdentifier); none and "Invalid URL" when no address
    // forms.
    static std::optional<Url> getAppStoreURL(MyAppsId appstoreId);
    // The registered application's page on the web shop; the general fallback
    // page before any registration.
    static void openWebshopProductPage();
    static void openMoreOfMyAppsJumpAppStore();
    // The application's issue tracker or chat invite; the general fallback
    // page for unset.
    static void openAppIssueWebSite(MyAppsId appId);
    static void openDiscordWeb(MyAppsId appId);
    // A new mail to the support address, the same for every application.
    static void mailSupport(MyAppsId appId);

    // Reads an information value as a decimal integer: an optional sign and
    // digits only, within 64 bits; anything else is 0.
    static qint64 parseBuildNumber(const QString& text);
};
