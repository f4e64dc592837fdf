// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "update/Appcast.h"
#include "update/AppcastError.h"
#include "update/UpdateDownload.h"

namespace
{

// Checks how an update feed becomes a list of items, how the newest is picked and what file name
// its download gets. rss() wraps item XML in a complete feed for Appcast::parse(), and
// parseError() turns the exception from a bad feed into text that the failure table can compare.
// The version and file name tests need no feed and fill AppcastItem by hand.
const QString digest = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

// Declares the u and dc prefixes that the item fragments use; without them the fragments would not
// be well-formed with namespaces. Empty items still give a valid channel.
QByteArray rss(const QString& items)
{
    return (QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:u="urn:example:updates" xmlns:dc="http://purl.org/dc/elements/1.1/">
  <channel>
    <title>Lumvane</title>
)") + items
        + QStringLiteral("\n  </channel>\n</rss>\n"))
        .toUtf8();
}

// The text of the error parse() throws; empty when it throws none.
QString parseError(const QByteArray& document)
{
    // The error kind is checked here, so it holds for each row of the failure table. An exception
    // of another type is not caught and fails the test.
    try {
        Appcast::parse(document);
    } catch (const AppcastError& error) {
        EXPECT_EQ(error.kind(), AppcastError::Kind::malformed);
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace

TEST(Appcast, ReadsEveryDownloadableItem)
{
    // The first item has both version elements and a digest in upper case with spaces around it,
    // the second has no enclosure, and the third has no title and carries its version as an
    // enclosure attribute. The foreign dc:creator element must not disturb the parse.
    const QByteArray document = rss(QStringLiteral(R"(
    <item>
      <title>Lumvane 1.1</title>
      <u:version>110</u:version>
      <u:shortVersionString>1.1.0</u:shortVersionString>
      <description><![CDATA[<h2>New</h2><p>Faster <b>tiles</b> &amp; more.</p><ul><li>One</li><li>Two</li></ul>]]></description>
      <enclosure url="https://updates.example/files/Lumvane-1.1.0.tar.gz" length="4096" type="application/gzip"
                 u:sha256=" %1 "/>
    </item>
    <item>
      <title>Notes only</title>
      <u:shortVersionString>9.9</u:shortVersionString>
    </item>
    <item>
      <dc:creator>someone</dc:creator>
      <enclosure url="https://updates.example/Lumvane-1.0.5.tar.gz" length="12" u:version="1.0.5"/>
      <description>
          Plain notes,
          indented in the feed.


          Second paragraph.
      </description>
    </item>)")
                                        .arg(digest.toUpper()));
    const QList<AppcastItem> items = Appcast::parse(document);
    ASSERT_EQ(items.size(), 2) << "the item without an enclosure is left out";

    EXPECT_EQ(items[0].title, QStringLiteral("Lumvane 1.1"));
    EXPECT_EQ(items[0].version, QStringLiteral("1.1.0")) << "the short version wins over the build number";
    EXPECT_EQ(
        items[0].enclosureURL.absoluteString(), QStringLiteral("https://updates.example/files/Lumvane-1.1.0.tar.gz"));
    EXPECT_EQ(items[0].contentLength, 4096);
    // Equal to the lower-case constant, so the spaces are trimmed and the case is folded before
    // the digest is stored.
    EXPECT_EQ(items[0].sha256, digest);
    // CDATA hides the markup from the XML parser, so tags and "&amp;" have to be resolved in a
    // second step. Heading, paragraph and list entries each end up on their own line.
    EXPECT_EQ(items[0].releaseNotes, QStringLiteral("New\nFaster tiles & more.\n• One\n• Two"));

    EXPECT_EQ(items[1].version, QStringLiteral("1.0.5")) << "the enclosure's version attribute";
    EXPECT_FALSE(items[1].sha256.has_value());
    // The indentation goes from each line, and the two blank lines between the paragraphs shrink
    // to one.
    EXPECT_EQ(items[1].releaseNotes, QStringLiteral("Plain notes,\nindented in the feed.\n\nSecond paragraph."));

    ASSERT_TRUE(Appcast::newest(items).has_value());
    EXPECT_EQ(Appcast::newest(items)->version, QStringLiteral("1.1.0"));
    EXPECT_FALSE(Appcast::newest({}).has_value());
    EXPECT_TRUE(Appcast::parse(rss(QString())).isEmpty()) << "a channel without items offers nothing";
}

TEST(Appcast, NewestComparesVersionsNumerically)
{
    QList<AppcastItem> items;
    // As text "1.9" would sort above "1.10"; compared by number, 10 beats 9. A missing part counts
    // as zero, so "1.10" and "1.10.0" tie.
    for (const char* version : { "1.9", "1.10", "1.10.0", "1.2" }) {
        AppcastItem item;
        item.version = QString::fromLatin1(version);
        // The title records which entry won, which matters for the tie.
        item.title = item.version;
        items << item;
    }
    EXPECT_EQ(Appcast::newest(items)->title, QStringLiteral("1.10")) << "the first of equal versions";
}

TEST(Appcast, MalformedFeedsAreClearFailures)
{
    // A valid enclosure, so that in the rows using it the missing version is the only thing left
    // to complain about.
    const QString good = QStringLiteral(R"(<enclosure url="https://h/f.tar.gz" length="10"/>)");
    // An item with an enclosure must be complete, and one bad item rejects the whole feed even
    // after a good one; item numbers in the messages start at 1. The "cut short" row keeps 120
    // bytes, which ends inside the opening rss tag. A length must be a number as a whole, so
    // "12kB" is refused and not read as 12.
    const struct {
        const char* name;
        QByteArray document;
        const char* says;
    } cases[] = {
        { "empty", QByteArray(), "Premature end of document" },
        { "not XML", "Not found", "at line 1" },
        { "cut short", rss(QString()).left(120), "Premature end of document" },
        { "trailing text", rss(QString()) + "<rss/>", "Extra content" },
        { "HTML page", "<html><body>Sorry</body></html>", "not an RSS feed" },
        { "no channel", "<rss version=\"2.0\"></rss>", "no channel" },
        { "no version", rss(QStringLiteral("<item>") + good + QStringLiteral("</item>")), "item 1 has no version" },
        { "file address",
            rss(QStringLiteral(
                R"(<item><u:version>2</u:version><enclosure url="file:///etc/passwd" length="10"/></item>)")),
            "\"file:///etc/passwd\" is not an https address" },
        { "plain http to another machine",
            rss(QStringLiteral(
                R"(<item><u:version>2</u:version><enclosure url="http://updates.example/f" length="10"/></item>)")),
            "\"http://updates.example/f\" is not an https address" },
        { "no address",
            rss(QStringLiteral(R"(<item><u:version>2</u:version><enclosure length="10"/></item>)")),
            "is not an https address" },
        { "length missing",
            rss(QStringLiteral(R"(<item><u:version>2</u:version><enclosure url="https://h/f"/></item>)")),
            "length \"\" is not a positive number" },
        { "length zero",
            rss(QStringLiteral(R"(<item><u:version>2</u:version><enclosure url="https://h/f" length="0"/></item>)")),
            "length \"0\"" },
        { "length text",
            rss(QStringLiteral(R"(<item><u:version>2</u:version><enclosure url="https://h/f" length="12kB"/></item>)")),
            "length \"12kB\"" },
        { "short digest",
            rss(QStringLiteral(
                R"(<item><u:version>2</u:version><enclosure url="https://h/f" length="1" u:sha256="abc"/></item>)")),
            "SHA-256 \"abc\" is not 64 hex digits" },
        { "second item bad",
            rss(QStringLiteral("<item><u:version>1</u:version>") + good
                + QStringLiteral("</item><item><enclosure url=\"https://h/g\" length=\"1\"/></item>")),
            "item 2 has no version" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = parseError(c.document);
        // This also catches a document that parsed without an error, since parseError() then
        // returns an empty string.
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("Could not check for updates: the update information is unreadable (")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    }
}

TEST(UpdateDownload, KeepsOnlyPlainFileNames)
{
    // The name is the last part of the path, percent-decoded and without the query. When that part
    // is empty, starts with a dot or holds a line break, a name made from the version is used.
    // Decoded, "..%2F..%2F.bashrc" is a path and not a name, so it takes the same way out.
    const struct {
        const char* url;
        const char* name;
    } cases[] = {
        { "https://h/files/Lumvane-1.1.0.tar.gz", "Lumvane-1.1.0.tar.gz" },
        { "https://h/files/Lumvane%201.1.AppImage?x=1", "Lumvane 1.1.AppImage" },
        { "https://h/", "Lumvane-1.1_beta_2" },
        { "https://h/files/..%2F..%2F.bashrc", "Lumvane-1.1_beta_2" },
        { "https://h/.hidden", "Lumvane-1.1_beta_2" },
        { "https://h/a%0Ab", "Lumvane-1.1_beta_2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        AppcastItem item;
        // The space and the slash show the cleaning of the fallback name: both become underscores,
        // giving "Lumvane-1.1_beta_2".
        item.version = QStringLiteral("1.1 beta/2");
        item.enclosureURL = Url::fromString(QString::fromLatin1(c.url));
        EXPECT_EQ(UpdateDownload::fileName(item), QString::fromUtf8(c.name));
    }
}
