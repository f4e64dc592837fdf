// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "interface/FileDialogPanelPresenter.h"
#include "support/SandboxTest.h"

class FileDialogPanelPresenterTest : public SandboxTest
{
protected:
    static QFileDialog* openDialog()
    {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget* widget : widgets) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Answers the modal dialog once it shows: picks path and confirms, or
    // cancels when there is no path.
    static void answerWhenShown(const std::optional<QString>& path)
    {
        QTimer::singleShot(0, [path] {
            QFileDialog* dialog = openDialog();
            if (!dialog) {
                answerWhenShown(path);
                return;
            }
            if (!path) {
                dialog->reject();
                return;
            }
            dialog->selectFile(*path);
            static_cast<QDialog*>(dialog)->accept();
        });
    }
};

TEST_F(FileDialogPanelPresenterTest, OpenPanelReturnsTheChosenFileOrCancel)
{
    const QString file = m_sandbox.writeFile(QStringLiteral("pics/Bild ä.png"), "x");
    FileDialogPanelPresenter presenter;
    OpenPanelRequest request;
    request.allowedContentTypes = { QStringLiteral("image/png") };

    answerWhenShown(file);
    const OpenPanelResult chosen = presenter.runOpenPanel(request);
    EXPECT_EQ(chosen.response, panelResponseOK);
    EXPECT_EQ(chosen.urls, QList<Url> { Url::fileURLWithPath(file) });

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
    ASSERT_EQ(chosen.urls.size(), 1);
    EXPECT_TRUE(chosen.urls.front().hasDirectoryPath());
    EXPECT_EQ(chosen.urls.front().path(), folder);
}

TEST_F(FileDialogPanelPresenterTest, SavePanelProposesTheNameAndReportsLater)
{
    FileDialogPanelPresenter presenter;
    SavePanelRequest request;
    request.nameFieldStringValue = QStringLiteral("notes.txt");
    request.floating = true;
    std::optional<std::pair<int, std::optional<Url>>> answer;
    presenter.beginSavePanel(
        request, [&answer](int response, std::optional<Url> url) { answer.emplace(response, url); });

    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(answer);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QString target = m_sandbox.path(QStringLiteral("notes.txt"));
    dialog->selectFile(target);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(waitUntil([&answer] { return answer.has_value(); }));
    EXPECT_EQ(answer->first, panelResponseOK);
    EXPECT_EQ(answer->second, Url::fileURLWithPath(target));
}
