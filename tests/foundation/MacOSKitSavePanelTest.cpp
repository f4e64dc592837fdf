// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>

#include "foundation/files/MacOSKit.h"
#include "support/SandboxTest.h"

// Checks saving a text or copying a file to the place chosen in a save panel. The fixture's
// m_panels gives a preset answer and records each request, the result lands in the sandbox, and
// m_desktop records what was revealed. An answer stays in force until the next setSaveAnswer, so
// several saves can share one. Failures are seen as a printed line, with nothing new revealed.
class MacOSKitSavePanelTest : public SandboxTest
{
};

TEST_F(MacOSKitSavePanelTest, TextIsSavedWhereTheUserChoseAndRevealedWhenAsked)
{
    const Url target = m_sandbox.url(QStringLiteral("out/Notizen ä.txt"));
    // The old content has 22 bytes and the new one 7 in UTF-8, so a write that did not cut the
    // file would leave a visible tail.
    m_sandbox.writeFile(QStringLiteral("out/Notizen ä.txt"), "old and longer content");
    m_panels->setSaveAnswer(panelResponseOK, target);
    MacOSKit::saveTextToFile(QStringLiteral("Grüße"), QStringLiteral("notes"), QStringLiteral("md"), true);

    ASSERT_EQ(m_panels->saveRequests().size(), 1u);
    const SavePanelRequest& request = m_panels->saveRequests().front();
    // The suggested name is built from name and extension, and the user's choice of another file
    // name decides where the text goes.
    EXPECT_EQ(request.nameFieldStringValue, QStringLiteral("notes.md"));
    EXPECT_TRUE(request.floating);
    EXPECT_TRUE(request.canCreateDirectories);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("out/Notizen ä.txt")), QStringLiteral("Grüße").toUtf8());
    ASSERT_EQ(m_desktop->shownItems().size(), 1u);
    EXPECT_EQ(m_desktop->shownItems().front(), QList<QUrl> { target.toQUrl() });

    // An empty extension still leaves the dot, giving "notes.". With the last argument false
    // nothing is revealed, so the count below stays at one.
    MacOSKit::saveTextToFile(QStringLiteral("quiet"), QStringLiteral("notes"), QString(), false);
    EXPECT_EQ(m_panels->saveRequests().back().nameFieldStringValue, QStringLiteral("notes."));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("out/Notizen ä.txt")), QByteArrayLiteral("quiet"));
    EXPECT_EQ(m_desktop->shownItems().size(), 1u);
}

TEST_F(MacOSKitSavePanelTest, CancelledPanelWritesAndRevealsNothing)
{
    const Url target = m_sandbox.url(QStringLiteral("never.txt"));
    for (const int response : { panelResponseCancel, panelResponseOK }) {
        // Covers both ways to have no target: a cancel that still carries an address, and an OK
        // that carries none.
        m_panels->setSaveAnswer(response, response == panelResponseOK ? std::nullopt : std::optional<Url>(target));
        MacOSKit::saveTextToFile(QStringLiteral("x"), QStringLiteral("never"), QStringLiteral("txt"), true);
        MacOSKit::saveFileToFile(m_sandbox.url(QStringLiteral("never.txt")), QStringLiteral("never"), true);
    }
    EXPECT_FALSE(QFile::exists(target.path()));
    EXPECT_TRUE(m_desktop->untouched());
    // The source of the copy does not exist, so an attempt to read it would have printed an error
    // here.
    EXPECT_TRUE(printedLines().isEmpty());
}

TEST_F(MacOSKitSavePanelTest, FailedTextSavePrintsTheErrorAndRevealsNothing)
{
    // The panel is accepted, but the parent folder does not exist, so the write itself has to
    // fail.
    m_panels->setSaveAnswer(panelResponseOK, m_sandbox.url(QStringLiteral("missing folder/a.txt")));
    MacOSKit::saveTextToFile(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("txt"), true);
    ASSERT_EQ(printedLines().size(), 1);
    EXPECT_TRUE(printedLines().front().startsWith(QStringLiteral("Error Saving File: Could not save “")));
    EXPECT_TRUE(m_desktop->untouched());
}

TEST_F(MacOSKitSavePanelTest, FileCopyReplacesTheTargetAndKeepsItWhenTheCopyFails)
{
    const Url source = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("in/photo.png"), "new bytes"));
    const Url target = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("out/copy.png"), "old bytes, longer"));
    m_panels->setSaveAnswer(panelResponseOK, target);
    MacOSKit::saveFileToFile(source, QStringLiteral("copy"), true);
    // The extension comes from the source photo.png and the stem from the argument, which gives
    // "copy.png".
    EXPECT_EQ(m_panels->saveRequests().front().nameFieldStringValue, QStringLiteral("copy.png"));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("out/copy.png")), QByteArrayLiteral("new bytes"));
    ASSERT_EQ(m_desktop->shownItems().size(), 1u);

    // Choosing the source itself keeps its content.
    m_panels->setSaveAnswer(panelResponseOK, source);
    MacOSKit::saveFileToFile(source, QStringLiteral("photo"), false);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("in/photo.png")), QByteArrayLiteral("new bytes"));

    // A source that cannot be read leaves the earlier file in place.
    m_panels->setSaveAnswer(panelResponseOK, target);
    MacOSKit::saveFileToFile(m_sandbox.url(QStringLiteral("in/gone.png")), QStringLiteral("copy"), true);
    // These are the bytes of the first, successful copy: the failed one neither emptied nor
    // removed the target.
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("out/copy.png")), QByteArrayLiteral("new bytes"));
    ASSERT_EQ(printedLines().size(), 1);
    EXPECT_TRUE(printedLines().front().startsWith(QStringLiteral("Error Saving File: Could not read “")));
    // The one reveal left is from the first copy, although the failed one asked for it as well.
    EXPECT_EQ(m_desktop->shownItems().size(), 1u);
}
