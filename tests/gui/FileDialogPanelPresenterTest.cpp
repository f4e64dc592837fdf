// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "interface/dialogs/DocumentPicker.h"
#include "interface/dialogs/FileDialogPanelPresenter.h"
#include "support/SandboxTest.h"
#include "support/WidgetGrab.h"

// Drives FileDialogPanelPresenter through real QFileDialog widgets and checks what reaches the
// caller. runOpenPanel returns only after its dialog has closed, so the open-panel tests queue
// their answer with answerWhenShown first, and the dialog's own event loop then runs it. The save
// panel goes the other way: beginSavePanel returns with the dialog still open, the test works the
// dialog directly, and the result arrives through a callback.
class FileDialogPanelPresenterTest : public SandboxTest
{
protected:
    // Hidden dialogs are skipped, so one that is closed but not yet deleted is not taken for the
    // open one. Null means nothing is showing yet.
    static QFileDialog* openDialog()
    {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget* widget : widgets) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Answers the modal dialog once it shows: lets inspect look at it, then
    // picks path and confirms, or cancels when there is no path. A dialog
    // that stays open after the confirmation is cancelled and counted in
    // m_stayedOpen.
    void answerWhenShown(const std::optional<QString>& path, const std::function<void(QFileDialog&)>& inspect = {})
    {
        // The zero timer fires only when an event loop runs, so this returns before the panel
        // opens. path and inspect are copied because the caller's temporaries are gone by then.
        QTimer::singleShot(0, [this, path, inspect] {
            QFileDialog* dialog = openDialog();
            // Not up yet: queue the same answer again. There is no limit, so this repeats for as
            // long as events are processed and no dialog shows.
            if (!dialog) {
                answerWhenShown(path, inspect);
                return;
            }
            if (inspect)
                inspect(*dialog);
            if (!path) {
                dialog->reject();
                return;
            }
            dialog->selectFile(*path);
            // QFileDialog makes accept() protected, while QDialog has it public. The call is
            // virtual, so QFileDialog's own checks of the selection still run.
            static_cast<QDialog*>(dialog)->accept();
            // Without this reject a refused selection would keep runOpenPanel waiting and hang the
            // test.
            if (dialog->isVisible()) {
                ++m_stayedOpen;
                dialog->reject();
            }
        });
    }

    // Starts at 0 in each test, since gtest builds a new fixture object for each one.
    int m_stayedOpen = 0;
};

TEST_F(FileDialogPanelPresenterTest, OpenPanelReturnsTheChosenFileOrCancel)
{
    // The space and the non-ASCII letter have to survive the way from dialog text to file URL.
    const QString file = m_sandbox.writeFile(QStringLiteral("pics/Bild ä.png"), "x");
    FileDialogPanelPresenter presenter;
    OpenPanelRequest request;
    request.allowedContentTypes = { QStringLiteral("image/png") };

    answerWhenShown(file);
    const OpenPanelResult chosen = presenter.runOpenPanel(request);
    EXPECT_EQ(chosen.response, panelResponseOK);
    EXPECT_EQ(chosen.urls, QList<Url> { Url::fileURLWithPath(file) });

    // The same presenter and request again: a cancel must not bring back the URL chosen before.
    answerWhenShown(std::nullopt);
    const OpenPanelResult cancelled = presenter.runOpenPanel(request);
    EXPECT_EQ(cancelled.response, panelResponseCancel);
    EXPECT_TRUE(cancelled.urls.isEmpty());
}

TEST_F(FileDialogPanelPresenterTest, FolderPanelReturnsAFolderUrl)
{
    const QString folder = m_sandbox.makeDir(QStringLiteral("Meine Ordner"));
    FileDialogPanelPresenter presenter;
    OpenPanelRequest request;
    request.canChooseFiles = false;
    request.canChooseDirectories = true;
    answerWhenShown(folder);
    const OpenPanelResult chosen = presenter.runOpenPanel(request);
    // An assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_EQ(chosen.urls.size(), 1);
    // The URL itself must be marked as a directory; comparing the path alone would not show that.
    EXPECT_TRUE(chosen.urls.front().hasDirectoryPath());
    EXPECT_EQ(chosen.urls.front().path(), folder);
}

// A panel for files and folders takes either, and lists only the files of
// the allowed types.
TEST_F(FileDialogPanelPresenterTest, FilesAndFoldersPanelTakesEither)
{
    // The system's MIME database, which names the files of a type.
    qputenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    const QString file = m_sandbox.writeFile(QStringLiteral("pics/Bild ä.png"), "x");
    const QString folder = m_sandbox.makeDir(QStringLiteral("pics/Meine Ordner"));
    FileDialogPanelPresenter presenter;
    OpenPanelRequest request;
    request.canChooseDirectories = true;
    request.allowedContentTypes = { QStringLiteral("image/png") };
    QStringList filters;
    // Runs while the dialog is open, since the filters can only be read from the live widget. They
    // are kept in the outer variable and checked once runOpenPanel has returned.
    const auto readFilters = [&filters](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        WidgetGrab::keepShot(dialog, QStringLiteral("open-panel-files-and-folders"));
    };

    answerWhenShown(file, readFilters);
    const OpenPanelResult chosenFile = presenter.runOpenPanel(request);
    EXPECT_EQ(m_stayedOpen, 0);
    EXPECT_EQ(chosenFile.response, panelResponseOK);
    EXPECT_EQ(chosenFile.urls, QList<Url> { Url::fileURLWithPath(file) });
    EXPECT_TRUE(filters.join(QLatin1Char(' ')).contains(QLatin1String("*.png")))
        << filters.join(QLatin1Char(';')).toStdString();

    // The request still limits files to PNG, and the folder must be accepted all the same.
    answerWhenShown(folder);
    const OpenPanelResult chosenFolder = presenter.runOpenPanel(request);
    EXPECT_EQ(m_stayedOpen, 0);
    EXPECT_EQ(chosenFolder.response, panelResponseOK);
    ASSERT_EQ(chosenFolder.urls.size(), 1);
    EXPECT_TRUE(chosenFolder.urls.front().hasDirectoryPath());
    EXPECT_EQ(chosenFolder.urls.front().path(), folder);
}

// The document picker with the program's own panel: a chosen file reaches
// the callback and the flag is down again.
TEST_F(FileDialogPanelPresenterTest, DocumentPickerPicksAFileInTheRealPanel)
{
    // The picker is handed no presenter of its own; it reaches this one through Panels.
    Panels::setPresenter(std::make_shared<FileDialogPanelPresenter>());
    const QString file = m_sandbox.writeFile(QStringLiteral("pics/photo.png"), "x");
    QList<QList<Url>> picks;
    int cancels = 0;
    DocumentPicker picker(
        { QStringLiteral("image/png") },
        [&cancels] { ++cancels; },
        [&picks](const QList<Url>& urls) { picks.append(urls); });

    answerWhenShown(file);
    // Raising the flag runs the whole panel before returning, so the answer must already be queued
    // and the results can be checked straight after.
    picker.setIsPresented(true);
    EXPECT_EQ(m_stayedOpen, 0);
    EXPECT_EQ(picks, QList<QList<Url>>({ { Url::fileURLWithPath(file) } }));
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(picker.isPresented());
}

TEST_F(FileDialogPanelPresenterTest, SavePanelProposesTheNameAndReportsLater)
{
    FileDialogPanelPresenter presenter;
    SavePanelRequest request;
    request.nameFieldStringValue = QStringLiteral("notes.txt");
    request.floating = true;
    std::optional<std::pair<int, std::optional<Url>>> answer;
    // The callback writes to answer by reference, so answer has to outlive the dialog.
    presenter.beginSavePanel(
        request, [&answer](int response, const std::optional<Url>& url) { answer.emplace(response, url); });

    // No waiting is needed here: the dialog is already visible when beginSavePanel returns.
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(answer);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QString target = m_sandbox.path(QStringLiteral("notes.txt"));
    dialog->selectFile(target);
    static_cast<QDialog*>(dialog)->accept();
    // Lets events run until the callback has fired. It stops the test on a timeout, because the
    // next lines read through the optional.
    ASSERT_TRUE(waitUntil([&answer] { return answer.has_value(); }));
    EXPECT_EQ(answer->first, panelResponseOK);
    EXPECT_EQ(answer->second, Url::fileURLWithPath(target));
}
