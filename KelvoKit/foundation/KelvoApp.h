// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "foundation/MyAppsId.h"
#include "foundation/ReleaseChannel.h"
#include "foundation/Url.h"

// The running program: identity, distribution channel, start counter,
// environment and its own folders.
//
// Each program registers its launch with landedKelvo() on the main thread at
// start-up; values that need a lookup are computed once, on first use, from
// any thread.
//
// Folders: each program has a container of its own,
// $XDG_DATA_HOME/Lumvane/Containers/<bundle id>/Data, holding "Documents",
// "logs" and the other folders below. The user's own Documents folder is
// never used.
class KelvoApp final
{
public:
    KelvoApp() = delete;

    // Identity (computed on first use, then kept).
    static QString version();
    static qint64 buildNo();
    static QString teamId();
    static QString bundleID();
    static int startupTimesInDefaults();

    // Registration state.
    static ReleaseChannel releaseChannel();
    static QString machineUUID();
    static bool isHasNewVersion();
    static void setHasNewVersion(bool value);

    // Derived at each use.
    static QString appDisplayName();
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
    static void bringWindowToFront();
    static void bringWindowToFrontWithUnHide();
    static void bringWindowToFrontWithUnHideFirst();

    // Folders.
    static Url getAppDocumentPath();
    // Documents plus the name, created with its parents when missing; throws
    // std::filesystem::filesystem_error when it cannot be created.
    static Url getAppDocumentSubFolderPath(const QString& subFolderName);
    static Url getAppSanboxLogsPath();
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

    // Reads an information value as a decimal integer: an optional sign and
    // digits only, within 64 bits; anything else is 0.
    static qint64 parseBuildNumber(const QString& text);
};
