// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "foundation/system/ErrorText.h"
#include "foundation/text/StringEncodings.h"
#include "foundation/system/StringError.h"
#include "foundation/text/StringEscapes.h"
#include "foundation/text/StringIdentity.h"
#include "foundation/text/StringLanguage.h"
#include "foundation/text/StringLines.h"
#include "foundation/text/StringMarkdown.h"
#include "foundation/text/StringPaths.h"
#include "foundation/text/StringSearch.h"
#include "support/SandboxTest.h"

namespace
{

// Decodes a UTF-8 literal into a QString. The parentheses matter: without them, u8 directly before
// a quote is the language's literal prefix and not this function.
QString u8(const char* text) { return QString::fromUtf8(text); }

} // namespace

TEST(StringLines, NewlinesAndWhitespace)
{
    // CR LF becomes one space, while LF CR is two breaks and becomes two, hence the two spaces at
    // the end.
    EXPECT_EQ(StringExt::removeAllNewLines(u8("a\r\nb\nc\rd\n\r")), u8("a b c d  "));
    EXPECT_EQ(StringExt::trimWhitespacesAndNewlines(u8(" \t\n a b \u2029\r\n")), u8("a b"));

    // The two functions see CR LF differently. Dropping removes one final "\n" but leaves "\r\n"
    // alone, while counting takes CR and LF as a break each, so "a\r\n" has 3 lines. Empty text is
    // one line, and the Unicode line separator and next-line character count as breaks too.
    const struct {
        const char* text;
        const char* dropped;
        int lines;
    } cases[] = {
        { "", "", 1 },
        { "a", "a", 1 },
        { "a\n\n", "a\n", 3 },
        { "a\r\n", "a\r\n", 3 },
        { "a\u2028b\u0085c", "a\u2028b\u0085c", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringExt::dropLastNewLine(u8(c.text)), u8(c.dropped));
        EXPECT_EQ(StringExt::numberOfLines(u8(c.text)), c.lines);
        // The searched text "zz" is in none of the rows; the expected result follows the number of
        // line breaks.
        EXPECT_EQ(StringExt::numberOfOccurrencesOf(u8(c.text), u8("zz")), c.lines - 1);
    }
}

TEST(StringMarkdown, HardBreaksAndParsing)
{
    // Two spaces before a line break make it a hard break in Markdown. The line "b" already ends
    // in two, so it gets no more.
    EXPECT_EQ(StringExt::fixMarkdownNewLines(u8("a\nb  \nc")), u8("a  \nb  \nc"));
    EXPECT_EQ(StringExt::fixMarkdownNewLines(u8("")), u8(""));

    QTextDocument document;
    QTextCursor(&document).insertFragment(StringExt::markdownToAttributed(u8("# Title\n\n**bold** and *it*")));
    // A new document already has one empty block; a count of 2 shows that the title went into it
    // and no blank paragraph was left over.
    EXPECT_EQ(document.blockCount(), 2);
    EXPECT_EQ(document.toPlainText(), u8("Title\nbold and it"));
    const QTextBlock body = document.lastBlock();
    // A block without text has no fragment to read, so the test must stop here before it takes the
    // first one.
    ASSERT_TRUE(body.begin() != body.end());
    // A fragment is a run of one character format, so the first one ends where the bold text does.
    const QTextFragment first = body.begin().fragment();
    EXPECT_EQ(first.text(), u8("bold"));
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);
}

TEST(StringPaths, FileNamesAndExtensions)
{
    // The extension is what follows the last dot of the last path component, with its case kept. A
    // leading dot starts a name and not an extension, so ".hidden" has none. Trailing slashes are
    // ignored, so a folder like "model.mlmodelc/" splits as a file would, and the root stays "/"
    // as both name and path.
    const struct {
        const char* text;
        const char* extension;
        const char* name;
        const char* withoutExtension;
    } cases[] = {
        { "/tmp/photo.PNG", "PNG", "photo", "/tmp/photo" },
        { "/tmp/a b/My Photo.JPG", "JPG", "My Photo", "/tmp/a b/My Photo" },
        { "/x/archive.tar.gz", "gz", "archive.tar", "/x/archive.tar" },
        { "/tmp/.hidden", "", ".hidden", "/tmp/.hidden" },
        { "/tmp/日本.webp", "webp", "日本", "/tmp/日本" },
        { "/tmp/scratch..tiff", "tiff", "scratch.", "/tmp/scratch." },
        { "/tmp/folder/", "", "folder", "/tmp/folder" },
        { "/tmp/model.mlmodelc/", "mlmodelc", "model", "/tmp/model" },
        { "/", "", "/", "/" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringExt::fileExtension(u8(c.text)), u8(c.extension));
        EXPECT_EQ(StringExt::fileName(u8(c.text)), u8(c.name));
        EXPECT_EQ(StringExt::deleteFileExt(u8(c.text)), u8(c.withoutExtension));
    }
    // Only one slash goes, even when the text ends in several.
    EXPECT_EQ(StringExt::dropLastSlash(u8("a//")), u8("a/"));
    EXPECT_EQ(StringExt::dropLastSlash(u8("a")), u8("a"));
    EXPECT_EQ(StringExt::dropLastSlash(u8("")), u8(""));
}

TEST(StringPaths, AddressesAndFileNameText)
{
    EXPECT_EQ(StringExt::deleteHttpsScheme(u8("https://www.example.org/x")), u8("example.org/x"));
    EXPECT_EQ(StringExt::deleteHttpsScheme(u8("http://www.example.org")), u8("www.example.org"));
    EXPECT_EQ(StringExt::deleteHttpsScheme(u8("see HTTPS://a and http://b, Https://c")), u8("see a and b, Https://c"));

    // The next check reads through the optional, which is undefined when it holds no value.
    ASSERT_TRUE(StringExt::toURL(u8("https://example.org/a?b=1")));
    EXPECT_EQ(StringExt::toURL(u8("https://example.org/a?b=1"))->absoluteString(), u8("https://example.org/a?b=1"));
    EXPECT_EQ(StringExt::toURL(u8("not a url")), std::nullopt);
    EXPECT_EQ(StringExt::toURL(u8("")), std::nullopt);

    // Punctuation, signs such as "=" and the backtick, and line breaks are removed first, and the
    // length limit applies to what remains. In the Japanese row the brackets and the full stop
    // cost nothing, so 3 leaves two letters and one whole emoji. Spaces stay, and a negative
    // length gives empty text.
    const struct {
        const char* text;
        int maxLength;
        const char* expected;
    } cases[] = {
        { "Hello, World! a=b `x`\r\nline", 100, "Hello World ab xline" },
        { "Hello, World!", 5, "Hello" },
        { "「日本」。👍🏽👍🏽, ok", 3, "日本👍🏽" },
        { "(--)", 10, "" },
        { "abc", -1, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringExt::cutContentToFileName(u8(c.text), c.maxLength), u8(c.expected));
    }
}

class StringHome : public SandboxTest
{
};

TEST_F(StringHome, HomeFolderBecomesTilde)
{
    // The test does not set the home folder itself; it passes only while the fixture's base makes
    // this folder the user's home.
    const QString home = m_sandbox.path(QStringLiteral("home"));
    EXPECT_EQ(StringExt::cutUserHomePath(home + u8("/Pictures/a.png")), u8("~/Pictures/a.png"));
    EXPECT_EQ(StringExt::cutUserHomePath(u8("from ") + home + u8("/a to ") + home + u8("/b")), u8("from ~/a to ~/b"));
    EXPECT_EQ(StringExt::cutUserHomePath(u8("/elsewhere/a.png")), u8("/elsewhere/a.png"));
}

TEST_F(StringHome, OnlyTheHomeFolderAsAWholePathBecomesTilde)
{
    struct Case {
        const char* home;
        const char* text;
        const char* expected;
    };
    // The home folder must match as whole path components. "/root2" and "/root.old" go on after
    // the match, and "/backup/root" has a path in front of it, so all three stay. Spaces, quotes,
    // parentheses and signs such as ";", "=", ":" and "," may border a path. A slash at the end of
    // HOME makes no difference, and a HOME of "/" replaces nothing, as otherwise every absolute
    // path would change.
    const Case cases[] = {
        { "/root", "/root2/x", "/root2/x" },
        { "/root", "/root.old/x and /root/x", "/root.old/x and ~/x" },
        { "/root", "/backup/root/x", "/backup/root/x" },
        { "/root", "/root", "~" },
        { "/root", "cd /root; ls \"/root/a b\" (/root)", "cd ~; ls \"~/a b\" (~)" },
        { "/root/", "/root/x", "~/x" },
        { "/home/ann", "/home/ann2/x, /home/ann/x, /home/annex", "/home/ann2/x, ~/x, /home/annex" },
        { "/home/ann", "home=/home/ann:/home/ann/bin", "home=~:~/bin" },
        { "/", "/etc/x", "/etc/x" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.home) + ": " + c.text);
        // HOME changes between rows, so the function has to read it on every call; a value kept
        // from an earlier row would fail the later ones.
        qputenv("HOME", c.home);
        EXPECT_EQ(StringExt::cutUserHomePath(u8(c.text)), u8(c.expected));
    }
}

TEST(StringEncodings, PercentEncoding)
{
    // Characters with a role in an address, such as "&", "=", "/" and "?", stay as they are. The
    // percent sign is itself encoded, so encoding a text twice changes it again.
    EXPECT_EQ(StringExt::encodeUrl(u8("a b&c=d/é?%~")), u8("a%20b&c=d/%C3%A9?%25~"));
    // Decoding is all or nothing: a bad escape or bytes that are not UTF-8 give back the input.
    // Letters that were never encoded pass through, and hex digits may be lower case.
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        { "a%20b%C3%A9", "a bé" },
        { "é%2f", "é/" },
        { "100%", "100%" }, // malformed: unchanged
        { "%zz", "%zz" },
        { "%C3", "%C3" }, // not UTF-8: unchanged
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringExt::decodeUrl(u8(c.text)), u8(c.decoded));
    }
}

TEST(StringEncodings, Base64CStringAndJson)
{
    EXPECT_EQ(StringExt::toBase64(u8("Hello")), u8("SGVsbG8="));
    EXPECT_EQ(StringExt::toBase64(u8("日本")), u8("5pel5pys"));
    EXPECT_EQ(StringExt::toBase64(u8("")), u8(""));
    EXPECT_EQ(StringExt::fromBase64(u8("SGVsbG8=")), u8("Hello"));
    EXPECT_EQ(StringExt::fromBase64(u8("")), u8(""));
    // Decoding is strict: missing padding, an inner space, a line break at the end or a letter
    // outside the alphabet gives no value, where a lenient decoder would skip or repair it.
    for (const char* bad : { "SGVsbG8", "SGVs bG8=", "SGVsbG8=\n", "/w==", "é===" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(StringExt::fromBase64(u8(bad)), std::nullopt);
    }

    const QByteArray c = StringExt::cstring(u8("é"));
    EXPECT_EQ(c, QByteArray("\xC3\xA9"));
    // Index 2 is one past the two bytes of "é"; the terminator there lets the data pass as a C
    // string.
    EXPECT_EQ(c.constData()[2], '\0');

    const auto object = StringExt::toJSON(u8(R"({"a": [1, "two"]})"));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->object().value(u8("a")).toArray().at(1).toString(), u8("two"));
    // An array is accepted at the top level just like an object; a bare number such as 42 is not.
    EXPECT_TRUE(StringExt::toJSON(u8("[1]")));
    for (const char* bad : { "42", "{", "", "{'a': 1}" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(StringExt::toJSON(u8(bad)), std::nullopt);
    }
}

// Needs the sandbox fixture for its printed lines, since a bad pattern is reported there and not
// through the return value.
class StringSearch : public SandboxTest
{
};

TEST_F(StringSearch, MatchesAndReplaceFirst)
{
    EXPECT_EQ(StringExt::matches(u8("a1 b22 c333"), u8("[0-9]+")), QStringList({ u8("1"), u8("22"), u8("333") }));
    // By default "\w" in QRegularExpression matches ASCII letters only, so this needs Unicode
    // properties switched on; without them "naïve" would fall into two matches.
    EXPECT_EQ(StringExt::matches(u8("naïve café"), u8("\\w+")), QStringList({ u8("naïve"), u8("café") }));
    EXPECT_EQ(StringExt::matches(u8("abc"), u8("[0-9]")), QStringList());
    EXPECT_TRUE(printedLines().isEmpty());

    EXPECT_EQ(StringExt::matches(u8("a(b"), u8("(")), QStringList());
    // Stops the test when nothing was printed, because first() may not be called on an empty list.
    ASSERT_EQ(printedLines().size(), 1);
    EXPECT_TRUE(printedLines().first().startsWith(u8("invalid regex: "))) << printedLines().first().toStdString();
    // The line must be longer than its prefix, so it also has to give some detail about the error.
    EXPECT_GT(printedLines().first().size(), u8("invalid regex: ").size());

    EXPECT_EQ(StringExt::replaceFirst(u8("a-b-c"), u8("-"), u8("+")), u8("a+b-c"));
    EXPECT_EQ(StringExt::replaceFirst(u8("a-b-c"), u8("B"), u8("+")), u8("a-b-c"));
    // An empty search text matches nothing, where a plain search would find it at position 0 and
    // put the "+" in front.
    EXPECT_EQ(StringExt::replaceFirst(u8("abc"), u8(""), u8("+")), u8("abc"));
}

TEST(StringEscapes, EachCharacterEscapedOnce)
{
    // The zero character is added separately because fromUtf8 on a C string would stop at it and
    // give an empty text.
    const QString all = QString(QChar(u'\0')) + u8("\\\t\n\r\"'");
    // A backslash that one replacement adds must not be escaped by another, so the text needs a
    // single pass or the backslash handled first. The two variants differ only in the apostrophe,
    // which gets two backslashes here and one in the other.
    EXPECT_EQ(StringExt::escapeChars(all), u8("\\0\\\\\\t\\n\\r\\\"\\\\'"));
    EXPECT_EQ(StringExt::escapeChars1(all), u8("\\0\\\\\\t\\n\\r\\\"\\'"));
    EXPECT_EQ(StringExt::escapeChars(u8("it's")).size(), 6); // the apostrophe becomes three characters
    EXPECT_EQ(StringExt::escapeChars1(u8("it's")).size(), 5);
    EXPECT_EQ(StringExt::escapeChars(u8("a\r\nb")), u8("a\\r\\nb"));
    // Only the double quote, "<" and "&" are escaped; ">" and the apostrophe stay.
    EXPECT_EQ(StringExt::escapeCharsXML(u8("a\"<&>'b")), u8("a&quot;&lt;&amp;>'b"));
    // An ampersand is escaped even when it already starts an entity, so the function must run only
    // once on a text.
    EXPECT_EQ(StringExt::escapeCharsXML(u8("&amp;")), u8("&amp;amp;"));
    // Inner quotes are doubled, but the quotes around the field are left to the caller.
    EXPECT_EQ(StringExt::escapeCharsCsv(u8("say \"hi\", é")), u8("say \"\"hi\"\", é"));
    EXPECT_EQ(StringExt::escapeSequences().size(), 7);
    EXPECT_EQ(StringExt::escapeSequences1().size(), 7);
}

TEST(StringLanguage, WordsAndSentences)
{
    const QString text = u8("Hello, world! It's 3.5 dogs. Fine?");
    // Spaces and punctuation come back as entries of their own, so joining the list restores the
    // text. "It's" and "3.5" stay whole despite the apostrophe and the dot.
    const QStringList words = StringExt::sysGetLanguageWords(text);
    EXPECT_EQ(words.mid(0, 5), QStringList({ u8("Hello"), u8(","), u8(" "), u8("world"), u8("!") }));
    EXPECT_TRUE(words.contains(u8("It's")));
    EXPECT_TRUE(words.contains(u8("3.5")));
    EXPECT_EQ(words.join(QString()), text);

    // Each sentence keeps the space after it, and the dot inside "3.5" ends none.
    EXPECT_EQ(StringExt::sysGetLanguageSentence(text),
        QStringList({ u8("Hello, world! "), u8("It's 3.5 dogs. "), u8("Fine?") }));
    // Checks only that no character is lost, not where the Japanese text is split.
    EXPECT_EQ(
        StringExt::sysGetLanguageSentence(u8("日本語です。次の文。")).join(QString()), u8("日本語です。次の文。"));
    EXPECT_TRUE(StringExt::sysGetLanguageWords(QString()).isEmpty());
}

TEST(StringError, ThrownTextIsItsDescription)
{
    try {
        throw StringError(u8("The model file is missing: «x».mlmodel"));
    } catch (const std::exception& error) {
        EXPECT_EQ(localizedDescription(error), u8("The model file is missing: «x».mlmodel"));
    }
    EXPECT_EQ(StringError(u8("é")).errorDescription(), u8("é"));
}

TEST(StringIdentity, SameTextSameIdInEveryRun)
{
    // The fixed number ties the id to one way of hashing. A hash seeded anew for each process
    // would pass the two checks below and fail this one.
    EXPECT_EQ(StringExt::id(u8("abc")), -1792535898324117685LL);
    EXPECT_EQ(StringExt::id(u8("abc")), StringExt::id(QStringLiteral("abc")));
    EXPECT_NE(StringExt::id(u8("abc")), StringExt::id(u8("abd")));
}
