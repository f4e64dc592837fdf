// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/url/Url.h"

class QWindow;

// The library's desktop helpers: alerts and confirmations, save panels,
// settings and program links, relaunching, the clipboard, notifications,
// icons and keeping the display awake. Every operation is static and reaches
// the desktop through the seams (AlertPresenter, FilePanelPresenter,
// DesktopOpener, Clipboard, Notifier, ScreenSleepInhibitor). Unless noted,
// call on the main thread.
class MacOSKit final
{
public:
    MacOSKit() = delete;

    // Alerts. Every alert has one OK button unless noted. "Sheet" alerts are
    // attached to a window and return at once; "modal" ones wait for the
    // answer. Where noted, the answer is printed as a response name.

    // Informational modal alert: title as message, msg as informative text.
    // Any thread: posted to the main queue, returns at once.
    static void alert(const QString& title, const QString& msg);
    // Critical modal alert showing the error's description alone.
    static void alertError(const std::exception& err);
    // Critical sheet on window: "Error" with the error's description; the
    // answer is printed. Any thread: posted to the main queue.
    static void alertError(QWindow* window, const std::exception& err);
    // As above; callback runs after any answer instead of the print.
    static void alertError(QWindow* window, const std::exception& err, std::function<void()> callback);
    // Critical sheet on window; the answer is printed.
    static void alert(QWindow* window, const QString& title, const QString& msg);
    // Critical sheet on window; callback runs after any answer.
    static void alert(QWindow* window, const QString& title, const QString& msg, std::function<void()> callback);
    // Informational modal alert.
    static void alertInfo(const QString& title, const QString& msg);
    // Informational sheet on window; the answer is printed.
    static void alertInfo(QWindow* window, const QString& title, const QString& msg);
    // Informational sheet on the key window with msg alone; callback runs
    // after any answer. Nothing at all without a key window.
    static void alert(const QString& msg, std::function<void()> callback);
    static void alertInfoCallback(const QString& msg, std::function<void()> callback);
    // OK/Cancel sheet on the key window; callback runs unless Cancel was
    // chosen. Nothing at all without a key window.
    static void confirm(const QString& msg, std::function<void()> callback);
    // OK/Cancel modal alert; true unless Cancel was chosen. False, showing
    // nothing, without a key window.
    static bool confirm(const QString& msg);
    // confirm() with "Delete?".
    static bool confirmDel();
    // The printed name of an alert or panel response.
    static QString modalResponseName(int response);

    // Save panels: a floating panel proposing fileName + "." + the extension;
    // the work happens when the user confirms, later on the main thread. A
    // failure prints "Error Saving File: " with the error; nothing is shown.

    // Writes the text in UTF-8, replacing the chosen file as a whole.
    static void saveTextToFile(
        const QString& text, const QString& fileName, const QString& fileType, bool showInFinderOnFinish);
    // Copies the source file to the chosen location. The copy is made beside
    // the target and renamed over it, so a failed copy leaves the old file.
    static void saveFileToFile(const Url& sourceFile, const QString& fileName, bool showInFinderOnFinish);

    // Settings and programs. There are no settings panes here: every pane and
    // settings link opens the desktop's settings program, when one is
    // installed; other links open as addresses.
    static void openSystemPrefPane(const QString& name);
    static void openSystemPrefPaneByDeeplink(const QString& link);
    // What turning on the program's file action is on this desktop: installs
    // the running program's file-manager integration for the user
    // (FileManagerIntegration::standard()) unless it is installed and
    // current. True when it was installed now, false when it already was.
    // Throws FileError when it cannot be installed.
    static bool openSysPrefFinderExtension();
    static void openSysPrefExtShare();
    static void openSysPrefFolderPrivacy();
    static void openSysPrefScreenRecord();
    static void openSysPrefPrivacyAllFiles();
    static void openSysPrefPrivacyMicrophone();
    static void openSysPrefPrivacyCamera();
    static void openSysPrefPrivacySpeechRecognition();
    // Opens the text as an address; a text that forms none prints a line.
    static void openUrl(const QString& text);
    // Starts the installed program whose desktop entry id is bundleID, with
    // this program's executable path as its one argument; nothing when none.
    static void openApp(const QString& bundleID);
    // Writes the settings to disk, starts this program's own executable anew
    // with the arguments (the files it is to show again) and ends this
    // process with status 0. Does not return.
    [[noreturn]] static void relaunchAppOnLanguageChange(const QStringList& arguments = {});
    static int getCPUCount();
    // The icon of the file (a desktop entry's own icon, else its type's);
    // none when no file is there.
    static std::optional<QIcon> getAppIcon(const QString& file);
    // The icon of the program with that desktop entry id; none when missing.
    static std::optional<QIcon> getAppIconForBundleID(const QString& bundleID);
    // The icon of the program with that name (its desktop entry's file name
    // or Name); none when missing.
    static std::optional<QIcon> getAppIconForApplication(const QString& application);

    // Clipboard.
    // The clipboard's image; none when it holds none or it does not decode.
    static std::optional<QImage> pasteboardImage();
    // Replaces the clipboard's contents with the image as PNG alone (the type
    // with no data when the image gives none).
    static void pasteImageToBoard(const QImage& image);
    // Queued through TextKit::pasteTextInQueue.
    static void pasteText2Clipboard(const QString& text);
    // The secure web addresses on the clipboard's text, one per line; the
    // clipboard's file URLs when there are none.
    static QList<Url> getClipboardURLS();
    static QList<Url> getClipboardFileURLS();

    // Shows a desktop notification; the authorisation answer is printed.
    static void sendNotification(const QString& title, const QString& body);

    // Keeps the display awake. None when an earlier request is still held
    // (also one that failed), else whether the desktop agreed.
    static std::optional<bool> disableScreenSleep(const QString& reason);
    // Releases the held request; false when none is held.
    static bool enableScreenSleep();
};
