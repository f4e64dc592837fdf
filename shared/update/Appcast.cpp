// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/Appcast.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "download/SecureAddress.h"
#include "foundation/text/VersionOrder.h"
#include "foundation/url/WebAddress.h"
#include "update/AppcastError.h"

namespace
{

// What one <item> says, before it is checked.
struct RawItem {
    QString title;
    QString notes;
    QString version;
    QString shortVersion;
    // Kept apart from url: an item without an enclosure is skipped, while an enclosure without a
    // url fails the check.
    bool hasEnclosure = false;
    std::optional<QString> url;
    std::optional<QString> length;
    std::optional<QString> sha256;
    QString enclosureVersion;
    QString enclosureShortVersion;
};

QString tr(const char* text) { return QCoreApplication::translate("Appcast", text); }

// Compares local names only, so a prefixed attribute such as "x:version" is found as "version";
// the first match wins.
std::optional<QString> attribute(const QXmlStreamAttributes& attributes, QStringView localName)
{
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == localName)
            return attribute.value().toString();
    }
    return std::nullopt;
}

// Text inside child elements is included, where the reader's default would raise an error. The
// reader ends on the element's end tag, as readItem() needs.
QString elementText(QXmlStreamReader& xml)
{
    return xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
}

// Expects the reader on the item's start tag and leaves it on the end tag. Each branch must
// consume its whole element, or the loop would take its children for fields of the item. A
// repeated element overwrites the earlier one.
RawItem readItem(QXmlStreamReader& xml)
{
    RawItem raw;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"title") {
            raw.title = elementText(xml);
        } else if (name == u"description") {
            // Not trimmed here, since plainText() trims every line.
            raw.notes = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == u"shortVersionString") {
            raw.shortVersion = elementText(xml);
        } else if (name == u"version") {
            raw.version = elementText(xml);
        } else if (name == u"enclosure") {
            // Must be read before skipCurrentElement() moves the reader past this tag.
            const QXmlStreamAttributes attributes = xml.attributes();
            raw.hasEnclosure = true;
            raw.url = attribute(attributes, u"url");
            raw.length = attribute(attributes, u"length");
            raw.sha256 = attribute(attributes, u"sha256");
            raw.enclosureVersion = attribute(attributes, u"version").value_or(QString()).trimmed();
            raw.enclosureShortVersion = attribute(attributes, u"shortVersionString").value_or(QString()).trimmed();
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    return raw;
}

QString firstNonEmpty(std::initializer_list<QString> texts)
{
    for (const QString& text : texts) {
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

// The checked item; throws AppcastError for a bad one. number counts from 1.
AppcastItem checked(const RawItem& raw, qsizetype number)
{
    const QString which = tr("item %1").arg(number);
    AppcastItem item;
    item.title = raw.title;
    // Short versions come before plain ones, and the enclosure's before the item's within each
    // kind: an enclosure version "120" with an item short version "2.1" gives "2.1".
    item.version = firstNonEmpty({ raw.enclosureShortVersion, raw.shortVersion, raw.enclosureVersion, raw.version });
    if (item.version.isEmpty())
        throw AppcastError::malformed(tr("%1 has no version").arg(which));
    // The download is a program the user will run: it comes only over https
    // (or from this machine), where nobody on the way can change it or the
    // length and digest it is checked against.
    const auto url = WebAddress::from(raw.url.value_or(QString()).trimmed());
    if (!url || !SecureAddress::isAccepted(url->toQUrl())) {
        throw AppcastError::malformed(
            tr("%1: the download address \"%2\" is not an https address").arg(which, raw.url.value_or(QString())));
    }
    item.enclosureURL = *url;
    bool isNumber = false;
    // A missing length becomes empty text, which fails to parse and is refused like any other
    // non-number; "0" parses but fails the range test.
    const qint64 length = raw.length.value_or(QString()).trimmed().toLongLong(&isNumber);
    if (!isNumber || length <= 0) {
        throw AppcastError::malformed(
            tr("%1: the download length \"%2\" is not a positive number").arg(which, raw.length.value_or(QString())));
    }
    item.contentLength = length;
    // The digest is optional, but one that is present must be valid: an empty attribute is
    // refused, not treated as missing.
    if (raw.sha256) {
        static const QRegularExpression hexDigest(QStringLiteral("^[0-9a-f]{64}$"));
        // Lower-cased first, so a digest written in capitals passes the pattern and is stored in
        // one form.
        const QString digest = raw.sha256->trimmed().toLower();
        if (!hexDigest.match(digest).hasMatch())
            throw AppcastError::malformed(tr("%1: the SHA-256 \"%2\" is not 64 hex digits").arg(which, *raw.sha256));
        item.sha256 = digest;
    }
    item.releaseNotes = Appcast::plainText(raw.notes);
    return item;
}

// Adds the channel's downloadable items to items. itemCount belongs to the caller, so numbering
// continues if the feed has a second channel.
void readChannel(QXmlStreamReader& xml, QList<AppcastItem>& items, qsizetype& itemCount)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != u"item") {
            xml.skipCurrentElement();
            continue;
        }
        const RawItem raw = readItem(xml);
        // Counts items without an enclosure too, so an error names the position in the feed: if
        // the second of three items has no enclosure, the last is still "item 3".
        ++itemCount;
        // After an XML error the item may be cut short; checking it would report a missing field
        // instead of the XML error that parse() throws.
        if (!xml.hasError() && raw.hasEnclosure)
            items.append(checked(raw, itemCount));
    }
}

} // namespace

namespace Appcast
{

// Walks rss, then channel, then item, and returns the items in feed order. One bad item throws and
// rejects the whole feed; a channel without downloads gives an empty list.
QList<AppcastItem> parse(const QByteArray& document)
{
    QXmlStreamReader xml(document);
    QList<AppcastItem> items;
    qsizetype itemCount = 0;
    bool hasChannel = false;
    if (xml.readNextStartElement()) {
        if (xml.name() != u"rss")
            throw AppcastError::malformed(tr("the document is not an RSS feed"));
        while (xml.readNextStartElement()) {
            if (xml.name() == u"channel") {
                hasChannel = true;
                readChannel(xml, items, itemCount);
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // Reads to the end, so text after the root element is checked too.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    // Comes before the channel test, so a feed cut off before its channel is reported as broken
    // XML with its line, not as lacking a channel.
    if (xml.hasError()) {
        throw AppcastError::malformed(tr("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber()));
    }
    if (!hasChannel)
        throw AppcastError::malformed(tr("the feed has no channel"));
    return items;
}

// Only a strictly higher version replaces the best so far, so of equal versions the first in the
// list stays. An empty list gives none.
std::optional<AppcastItem> newest(const QList<AppcastItem>& items)
{
    std::optional<AppcastItem> best;
    for (const AppcastItem& item : items) {
        if (!best || VersionOrder::compare(item.version, best->version) > 0)
            best = item;
    }
    return best;
}

// Works in a fixed order: tags become line breaks and bullets, then character references are
// resolved, then lines are tidied. Resolving references earlier would turn "&lt;b&gt;" into a tag
// and delete it.
QString plainText(const QString& notes)
{
    QString text = notes;
    if (text.contains(QLatin1Char('<'))) {
        static const QRegularExpression breaks(QStringLiteral(R"(<\s*(br|/p|/div|/li|/h[1-6]|/ul|/ol)\b[^>]*>)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression listItems(
            QStringLiteral(R"(<\s*li\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression tags(QStringLiteral(R"(<[^>]*>)"));
        // Both replacements must run before the general tag removal, which would delete the
        // markers they look for. "<ul><li>One</li><li>Two</li></ul>" becomes "• One" and "• Two"
        // on separate lines, with trailing breaks dropped below.
        text.replace(breaks, QStringLiteral("\n"));
        text.replace(listItems, QStringLiteral("• "));
        text.remove(tags);
    }
    const std::pair<const char*, const char*> references[] = {
        { "&lt;", "<" },
        { "&gt;", ">" },
        { "&quot;", "\"" },
        { "&#39;", "'" },
        { "&apos;", "'" },
        { "&nbsp;", " " },
        { "&amp;", "&" }, // last, so "&amp;lt;" stays "&lt;"
    };
    for (const auto& [reference, character] : references)
        text.replace(QLatin1String(reference), QLatin1String(character));
    // Lines without the document's indentation, at most one blank line between paragraphs.
    QStringList lines;
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (const QString& line : raw) {
        const QString trimmed = line.trimmed();
        // A blank line is kept only after a non-blank one, which drops leading blanks and shortens
        // any run of them to one.
        if (!trimmed.isEmpty() || (!lines.isEmpty() && !lines.constLast().isEmpty()))
            lines << trimmed;
    }
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

} // namespace Appcast
