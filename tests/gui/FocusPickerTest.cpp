// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "interface/dialogs/DocumentPicker.h"
#include "interface/modifiers/MFocusViewModifier.h"
#include "interface/state/MViewModel.h"
#include "interface/dialogs/UTITypes.h"
#include "support/SandboxTest.h"

// Covers the path from a monitored widget's focus to the shared MViewModel, the UTITypes lists
// against the system's MIME database, and the flag that opens DocumentPicker's panel. Raising that
// flag asks for a panel, and the flag is down again before either callback runs. The picker test
// shows no dialog: m_panels records the requests and gives the answer set beforehand.
class FocusPickerTest : public SandboxTest
{
protected:
    // The model lives as long as the process, so a test that stops halfway could leave its flag up
    // for the next one.
    void TearDown() override
    {
        MViewModel::shared().setIsTextFieldFocused(false);
        SandboxTest::TearDown();
    }
};

TEST_F(FocusPickerTest, FocusOfAMonitoredFieldIsReported)
{
    MViewModel& model = MViewModel::shared();
    EXPECT_EQ(&model, &MViewModel::shared());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Both fields pass to the window through its layout, so they need no deleting of their own.
    auto* monitored = new QLineEdit;
    auto* other = new QLineEdit;
    layout->addWidget(ViewModifiers::focusMonitorX(monitored));
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    // A widget gets the keyboard focus only in the active window, so the focus checks mean nothing
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Activation may have given the focus to the first field. Moving it away gives a known start
    // before the spy begins to count.
    other->setFocus();
    EXPECT_FALSE(model.isTextFieldFocused());
    QSignalSpy changes(&model, &MViewModel::isTextFieldFocusedChanged);

    monitored->setFocus();
    EXPECT_TRUE(model.isTextFieldFocused());
    other->setFocus();
    EXPECT_FALSE(model.isTextFieldFocused());
    // One change up and one down; the move between fields adds no others.
    EXPECT_EQ(changes.size(), 2);

    // Hidden while it holds the focus, and destroyed while it holds it.
    monitored->setFocus();
    ASSERT_TRUE(model.isTextFieldFocused());
    monitored->hide();
    EXPECT_FALSE(model.isTextFieldFocused());
    monitored->show();
    monitored->setFocus();
    ASSERT_TRUE(model.isTextFieldFocused());
    // Deleting a child takes it out of its parent, so the window will not delete it again. The
    // pointer must not be used after this.
    delete monitored;
    EXPECT_FALSE(model.isTextFieldFocused());
}

TEST_F(FocusPickerTest, TypeLists)
{
    // The system's MIME database, not the sandbox's empty data folders.
    qputenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    EXPECT_EQ(UTITypes::folderUTITypes(), QStringList({ QStringLiteral("inode/directory") }));
    const QList<UTITypes::Entry> table = UTITypes::table();
    // The size has to hold before the fixed positions up to 130 are read.
    ASSERT_EQ(table.size(), 131);
    // The groups in their order: general first, then documents, then media.
    EXPECT_STREQ(table[0].utType, "item");
    // Neighbours such as 35 and 36, or 74 and 75, are pinned together, so an entry added or moved
    // ahead of them fails here.
    EXPECT_STREQ(table[35].utType, "cPlusPlusHeader");
    EXPECT_STREQ(table[36].utType, "script");
    EXPECT_STREQ(table[74].utType, "audiovisualContent");
    EXPECT_STREQ(table[75].utType, "movie");
    EXPECT_STREQ(table[130].utType, "log");
    // Every MIME type of the table is one the database knows.
    const QMimeDatabase database;
    for (const UTITypes::Entry& entry : table) {
        const QMimeType type = database.mimeTypeForName(QString::fromLatin1(entry.mimeType));
        EXPECT_TRUE(type.isValid()) << entry.utType << " " << entry.mimeType;
    }
    const QStringList all = UTITypes::allUTITypes();
    const bool knowsQuickTimeImage = database.mimeTypeForName(QStringLiteral("image/x-quicktime")).isValid();
    // The length depends on the installed database: one less where image/x-quicktime is unknown.
    EXPECT_EQ(all.size(), knowsQuickTimeImage ? 131 : 130);
    EXPECT_EQ(all.first(), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(all.last(), QStringLiteral("text/x-log"));
    EXPECT_TRUE(all.contains(QStringLiteral("image/png")));
    EXPECT_TRUE(all.contains(QStringLiteral("inode/directory")));
}

TEST_F(FocusPickerTest, PickerOpensThePanelOnceAndResetsTheFlagFirst)
{
    const Url chosen = Url::fileURLWithPath(m_sandbox.path(QStringLiteral("a.png")));
    int cancels = 0;
    QList<QList<Url>> picks;
    // Starts as true, so it ends false only if a callback ran and found the flag already down.
    bool flagAtCallback = true;
    // The callbacks need the picker, which is itself built from them. The pointer is filled in
    // afterwards, before the flag is first touched.
    DocumentPicker* picker = nullptr;
    DocumentPicker pickerObject(
        { QStringLiteral("image/png") },
        [&] {
            ++cancels;
            flagAtCallback = picker->isPresented();
        },
        [&](const QList<Url>& urls) {
            picks.append(urls);
            flagAtCallback = picker->isPresented();
        });
    picker = &pickerObject;
    EXPECT_EQ(picker->size(), QSize(0, 0));

    // Lowering a flag that is down opens nothing.
    picker->setIsPresented(false);
    EXPECT_TRUE(m_panels->openRequests().empty());

    // Cancelled.
    picker->setIsPresented(true);
    // No answer has been set yet, and the panel then counts as cancelled.
    ASSERT_EQ(m_panels->openRequests().size(), 1U);
    // Checked in full before the second opening, which adds to the list this refers to.
    const OpenPanelRequest& request = m_panels->openRequests().front();
    EXPECT_TRUE(request.canChooseFiles);
    EXPECT_TRUE(request.canChooseDirectories);
    EXPECT_TRUE(request.resolvesAliases);
    EXPECT_EQ(request.allowedContentTypes, QStringList({ QStringLiteral("image/png") }));
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(picks.isEmpty());
    EXPECT_FALSE(flagAtCallback);
    EXPECT_FALSE(picker->isPresented());

    // Chosen.
    m_panels->setOpenAnswer({ panelResponseOK, { chosen } });
    // The cancelled run left this false, so it is raised again to prove something about the second
    // callback.
    flagAtCallback = true;
    QSignalSpy flags(picker, &DocumentPicker::isPresentedChanged);
    picker->setIsPresented(true);
    EXPECT_EQ(m_panels->openRequests().size(), 2U);
    EXPECT_EQ(picks, QList<QList<Url>>({ { chosen } }));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(flagAtCallback);
    EXPECT_FALSE(picker->isPresented());
    // The spy was made after the cancelled run, so these are the second run's rise and fall alone.
    EXPECT_EQ(flags.size(), 2);
}
