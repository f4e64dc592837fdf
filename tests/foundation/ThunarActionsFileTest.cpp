// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "foundation/files/ThunarActionsFile.h"

namespace
{

// Must equal the unique-id inside the action below, since actions are looked up by this id.
const QString ours = QStringLiteral("com.example.Action");
const QString ourAction = QStringLiteral("<action>\n\t<name>Ours</name>\n\t<unique-id>com.example.Action</unique-id>\n"
                                         "\t<command>'/opt/x' %F</command>\n</action>");

// A file as Thunar writes it, with one action of the user's.
const QString thunarFile = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action>
	<icon>utilities-terminal</icon>
	<name>Open Terminal Here</name>
	<submenu></submenu>
	<unique-id>1700000000000000-1</unique-id>
	<command>exo-open --working-directory %f --launch TerminalEmulator</command>
	<description>Example for a custom action &amp; more</description>
	<patterns>*</patterns>
	<startup-notify/>
	<directories/>
</action>
</actions>
)");

} // namespace

// Putting our action and removing it again gives back the text there was,
// whatever the layout; the user's action keeps its characters throughout.
TEST(ThunarActionsFile, PutAndRemoveKeepEverythingElse)
{
    struct Case {
        const char* name;
        // The input, and unless the next field is filled also the exact text expected after
        // removal.
        QString text;
        // The text with our action when the layout cannot be given back
        // exactly; empty when it can.
        QString afterRemoval;
    };
    // The layouts differ in what lies around the insertion point: line breaks, none at all,
    // comments after the last action, and a self-closing root that must be opened for the action
    // and closed again in its old form.
    const std::vector<Case> cases = {
        { "as Thunar writes it", thunarFile, {} },
        { "no line breaks", QStringLiteral("<actions><action><unique-id>u</unique-id></action></actions>"), {} },
        { "comments and indentation",
            QStringLiteral("<?xml version=\"1.0\"?>\n<!-- mine -->\n<actions>\n  <action>\n    "
                           "<unique-id> x </unique-id>\n  </action>\n  <!-- end -->\n</actions>"),
            {} },
        { "empty root", QStringLiteral("<actions/>\n"), {} },
        { "empty root with a blank", QStringLiteral("<?xml version=\"1.0\"?><actions />"), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = ThunarActionsFile::parse(c.text);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->action(ours), std::nullopt);
        file->put(ours, ourAction);
        // The action comes back character for character as it was put, with tabs and quotes
        // unchanged.
        EXPECT_EQ(file->action(ours), ourAction);
        // Still well-formed, and ours is one action among the others.
        ASSERT_TRUE(ThunarActionsFile::parse(file->text()));
        // A root on several lines gets a line break after the action. A self-closing root is
        // opened around it without one, and the blank in "<actions />" is kept as "<actions >", so
        // that removal can restore it.
        EXPECT_TRUE(file->text().contains(ourAction + QLatin1Char('\n') + QStringLiteral("</actions>"))
            || file->text().contains(QStringLiteral("<actions>") + ourAction + QStringLiteral("</actions>"))
            || file->text().contains(QStringLiteral("<actions >") + ourAction + QStringLiteral("</actions>")));
        if (c.text.contains(QLatin1String("1700000000000000-1"))) {
            EXPECT_TRUE(file->action(QStringLiteral("1700000000000000-1")));
            // Compares with a fresh parse of the input, so any change to the user's action, even
            // in its escapes, would show.
            EXPECT_EQ(file->action(QStringLiteral("1700000000000000-1")),
                ThunarActionsFile::parse(c.text)->action(QStringLiteral("1700000000000000-1")));
        }
        EXPECT_TRUE(file->remove(ours));
        // No row fills afterRemoval, so every layout has to come back exactly.
        EXPECT_EQ(file->text(), c.afterRemoval.isEmpty() ? c.text : c.afterRemoval);
        // A second removal finds nothing and says so with false.
        EXPECT_FALSE(file->remove(ours));
    }
}

TEST(ThunarActionsFile, PutReplacesOursAndDropsCopies)
{
    // Has our id but other content, and appears before and after the user's action.
    const QString copy = QStringLiteral("<action><unique-id>com.example.Action</unique-id><name>old</name></action>");
    auto file = ThunarActionsFile::parse(QStringLiteral("<actions>\n") + copy
        + QStringLiteral("\n<action><unique-id>"
                         "mine</unique-id>"
                         "</action>\n")
        + copy + QStringLiteral("\n</actions>\n"));
    ASSERT_TRUE(file);
    file->put(ours, ourAction);
    // The new text takes the place of the first copy, so the order of the actions stays. The
    // second copy goes together with its line break, and no empty line remains.
    EXPECT_EQ(file->text(),
        QStringLiteral("<actions>\n") + ourAction
            + QStringLiteral("\n<action><unique-id>mine</unique-id></action>\n</actions>\n"));
    EXPECT_TRUE(file->action(QStringLiteral("mine")));
}

TEST(ThunarActionsFile, RefusesWhatIsNoActionsFile)
{
    // In turn: empty text, no markup, an action that is not closed, a wrong root element, and two
    // roots, which XML does not allow.
    for (const char* text : { "", "not xml", "<actions><action></actions>", "<other/>", "<actions/><actions/>" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ThunarActionsFile::parse(QString::fromUtf8(text)));
    }
}

TEST(ThunarActionsFile, AFileItMadeIsKnownAgainOnlyWhenEmpty)
{
    const QString marker = QStringLiteral("X-Made-By=test");
    ThunarActionsFile file = ThunarActionsFile::created(marker);
    EXPECT_TRUE(file.text().contains(marker));
    // Needs both the marker and an empty list of actions; the steps below break one condition at a
    // time.
    EXPECT_TRUE(file.isCreatedEmpty(marker));
    file.put(ours, ourAction);
    EXPECT_FALSE(file.isCreatedEmpty(marker));
    file.put(QStringLiteral("mine"), QStringLiteral("<action><unique-id>mine</unique-id></action>"));
    // Our action is gone but the user's is still there, so the file must not count as empty.
    file.remove(ours);
    EXPECT_FALSE(file.isCreatedEmpty(marker));
    file.remove(QStringLiteral("mine"));
    EXPECT_TRUE(file.isCreatedEmpty(marker));
    EXPECT_FALSE(file.isCreatedEmpty(QStringLiteral("X-Made-By=other")));
}

// An action Thunar saved again (its own escapes, its own order, empty
// elements left out) is the same action; a changed command is not.
TEST(ThunarActionsFile, ActionsCompareByMeaning)
{
    const QString resaved
        = QStringLiteral("<action>\n\t<unique-id>com.example.Action</unique-id>\n\t<name>Ours</name>\n"
                         "\t<command>&apos;/opt/x&apos; %F</command>\n\t<submenu></submenu>\n</action>");
    EXPECT_TRUE(ThunarActionsFile::sameAction(ourAction, resaved));
    QString changed = resaved;
    // Only the case of one letter changes, so the comparison may not ignore case in the command.
    changed.replace(QLatin1String("%F"), QLatin1String("%f"));
    EXPECT_FALSE(ThunarActionsFile::sameAction(ourAction, changed));
    // Text that cannot be parsed is equal to no action and must not cause a failure.
    EXPECT_FALSE(ThunarActionsFile::sameAction(ourAction, QStringLiteral("<action>")));
}
