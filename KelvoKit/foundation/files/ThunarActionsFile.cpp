// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThunarActionsFile.h"

#include <algorithm>
#include <utility>

#include <QMap>
#include <QStringView>
#include <QXmlStreamReader>

// Edits an XML actions document as plain text, by character offsets instead of a rebuilt tree, so
// the characters around an edit stay as they are. layOut() has a QXmlStreamReader check the text,
// then scans the markup itself for the offsets of the root's tags and of the action elements
// directly under it. parse() and created() build the object from text and offsets together; put()
// and remove() change the text at those offsets and then call reparse(), because an edit makes
// them stale. sameAction() stands apart and compares the parsed content of two elements.
std::optional<ThunarActionsFile> ThunarActionsFile::parse(const QString& text)
{
    auto layout = layOut(text);
    if (!layout)
        return std::nullopt;
    return ThunarActionsFile(text, *layout);
}

ThunarActionsFile ThunarActionsFile::created(const QString& marker, const std::optional<QString>& base)
{
    const QString comment = QStringLiteral("<!-- ") + marker + QStringLiteral(" -->\n");
    QString text;
    if (base) {
        text = *base;
        // After the declaration, which has to come first.
        qsizetype at = 0;
        if (text.startsWith(QLatin1String("<?xml"))) {
            at = text.indexOf(QLatin1String("?>"));
            at = at < 0 ? 0 : at + 2;
            if (at < text.size() && text.at(at) == QLatin1Char('\n')) {
                ++at;
            } else {
                // The declaration shares its line with what follows, so a line feed is put in and
                // at moves past it; the comment then starts on a line of its own.
                text.insert(at++, QLatin1Char('\n'));
            }
        }
        text.insert(at, comment);
    } else {
        text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + comment
            + QStringLiteral("<actions>\n</actions>\n");
    }
    auto layout = layOut(text);
    // A base that does not pass as an actions document is dropped, and the plain empty document is
    // made instead.
    if (!layout)
        return created(marker);
    return ThunarActionsFile(text, *layout);
}

ThunarActionsFile::ThunarActionsFile(QString text, Layout layout)
    : m_text(std::move(text))
    , m_layout(std::move(layout))
{
}

namespace
{

// Whether the text is well-formed XML with an <actions> root.
bool isActionsDocument(const QString& text)
{
    // The loop reads on to the end even after the root is found, because an error further down,
    // such as an unclosed element, only shows there. Empty text has no start element and gives
    // false.
    QXmlStreamReader reader(text);
    bool sawRoot = false;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && !sawRoot) {
            if (reader.name() != QLatin1String("actions"))
                return false;
            sawRoot = true;
        }
    }
    return sawRoot && !reader.hasError();
}

// The text of the <unique-id> child of one <action> element.
QString uniqueIdOf(const QString& actionText)
{
    QXmlStreamReader reader(actionText);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Depth 1 is the action element and depth 2 its direct children, so a unique-id nested
            // deeper is passed over.
            if (++depth == 2 && reader.name() == QLatin1String("unique-id"))
                return reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return QString();
}

// Where the markup that starts at i (a '<') ends, one past its '>'.
qsizetype markupEnd(const QString& text, qsizetype i)
{
    // Comments, CDATA and processing instructions end at their own closing mark, whatever quotes
    // or brackets they hold, so they are tried before the general scan. A missing closing mark
    // gives the end of the text.
    const auto after = [&text, i](const char* opening, const char* closing) -> std::optional<qsizetype> {
        if (!QStringView(text).mid(i).startsWith(QLatin1String(opening)))
            return std::nullopt;
        const qsizetype end = text.indexOf(QLatin1String(closing), i + qsizetype(qstrlen(opening)));
        return end < 0 ? text.size() : end + qsizetype(qstrlen(closing));
    };
    if (const auto end = after("<!--", "-->"))
        return *end;
    if (const auto end = after("<![CDATA[", "]]>"))
        return *end;
    if (const auto end = after("<?", "?>"))
        return *end;
    // Tags and declarations: up to the '>' outside quotes (and outside a
    // declaration's brackets).
    QChar quote;
    int brackets = 0;
    for (qsizetype j = i + 1; j < text.size(); ++j) {
        const QChar c = text.at(j);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            ++brackets;
        } else if (c == QLatin1Char(']')) {
            --brackets;
        } else if (c == QLatin1Char('>') && brackets <= 0) {
            return j + 1;
        }
    }
    return text.size();
}

} // namespace

std::optional<ThunarActionsFile::Layout> ThunarActionsFile::layOut(const QString& text)
{
    // The reader checks the document; the offsets come from a scan of the
    // markup of our own, as the reader's offsets run ahead of its tokens.
    if (!isActionsDocument(text))
        return std::nullopt;
    // Take a 9-character opening root tag, a 9-character self-closing action and a 10-character
    // closing root tag. The action raises depth to 2 and is stored as 9 to 18; the root gets
    // rootStart 0, rootStartEnd 9, rootEndStart 18 and rootEndEnd 28.
    Layout layout;
    int depth = 0;
    qsizetype actionStart = -1;
    qsizetype i = text.indexOf(QLatin1Char('<'));
    while (i >= 0 && i < text.size()) {
        const qsizetype end = markupEnd(text, i);
        const QStringView tag = QStringView(text).mid(i, end - i);
        // These do not nest, so they leave depth alone. An action inside a comment is not counted,
        // as markupEnd() steps over the comment whole.
        const bool special = tag.startsWith(QLatin1String("<!")) || tag.startsWith(QLatin1String("<?"));
        if (!special) {
            const bool closing = tag.startsWith(QLatin1String("</"));
            const bool empty = !closing && tag.endsWith(QLatin1String("/>"));
            if (!closing) {
                ++depth;
                // The character after the name is part of the test, so longer element names that
                // begin with "action" do not match.
                if (depth == 2
                    && (tag.startsWith(QLatin1String("<action>")) || tag.startsWith(QLatin1String("<action "))
                        || tag.startsWith(QLatin1String("<action/")) || tag.startsWith(QLatin1String("<action\t"))
                        || tag.startsWith(QLatin1String("<action\n"))))
                    actionStart = i;
                if (depth == 1) {
                    layout.rootStart = i;
                    layout.rootStartEnd = end;
                    // The end offsets first point at the opening tag. A self-closing root has no
                    // end tag and keeps them; otherwise the closing tag overwrites them below.
                    layout.rootEndStart = i;
                    layout.rootEndEnd = end;
                    layout.selfClosingRoot = empty;
                }
            }
            if (closing || empty) {
                if (depth == 2 && actionStart >= 0) {
                    const QString actionText = text.mid(actionStart, end - actionStart);
                    layout.actions.append(Span { actionStart, end, uniqueIdOf(actionText) });
                    actionStart = -1;
                }
                if (depth == 1 && closing) {
                    layout.rootEndStart = i;
                    layout.rootEndEnd = end;
                }
                --depth;
            }
        }
        i = text.indexOf(QLatin1Char('<'), end);
    }
    return layout;
}

// The text must still be a well-formed actions document here; otherwise value() throws
// std::bad_optional_access.
void ThunarActionsFile::reparse() { m_layout = layOut(m_text).value(); }

std::optional<QString> ThunarActionsFile::action(const QString& uniqueId) const
{
    for (const Span& span : m_layout.actions) {
        if (span.uniqueId == uniqueId)
            return m_text.mid(span.start, span.end - span.start);
    }
    return std::nullopt;
}

void ThunarActionsFile::put(const QString& uniqueId, const QString& actionText)
{
    QList<Span> same;
    std::copy_if(
        m_layout.actions.cbegin(), m_layout.actions.cend(), std::back_inserter(same), [&uniqueId](const Span& span) {
            return span.uniqueId == uniqueId;
        });
    if (same.isEmpty()) {
        const QString added = actionText + QLatin1Char('\n');
        if (m_layout.selfClosingRoot) {
            // The tag as written, without its "/": remove() closes it again.
            QString opening = m_text.mid(m_layout.rootStart, m_layout.rootStartEnd - m_layout.rootStart);
            // The last slash is the one that closes the tag; earlier ones can belong to attribute
            // values.
            opening.remove(opening.lastIndexOf(QLatin1Char('/')), 1);
            m_text.replace(m_layout.rootStart,
                m_layout.rootStartEnd - m_layout.rootStart,
                opening + actionText + QStringLiteral("</actions>"));
        } else {
            m_text.insert(m_layout.rootEndStart, added);
        }
    } else {
        // From the back, so the offsets in front stay right.
        for (qsizetype i = same.size() - 1; i > 0; --i) {
            qsizetype end = same[i].end;
            if (end < m_text.size() && m_text.at(end) == QLatin1Char('\n'))
                ++end;
            m_text.remove(same[i].start, end - same[i].start);
        }
        // The deletions were all behind this element, so its offsets still hold.
        m_text.replace(same.front().start, same.front().end - same.front().start, actionText);
    }
    reparse();
}

bool ThunarActionsFile::remove(const QString& uniqueId)
{
    bool removed = false;
    // Deleting from the back keeps the offsets of the spans in front valid, so one reparse() after
    // the loop is enough.
    for (qsizetype i = m_layout.actions.size() - 1; i >= 0; --i) {
        const Span& span = m_layout.actions[i];
        if (span.uniqueId != uniqueId)
            continue;
        // The root's only content, right between its tags: the root put()
        // opened, closed again as it was.
        if (m_layout.actions.size() == 1 && span.start == m_layout.rootStartEnd && span.end == m_layout.rootEndStart) {
            // Of a 9-character opening tag the first 8 characters are kept and the self-closing
            // end is added, so attributes survive while the action and the end tag go.
            const QString opening = m_text.mid(m_layout.rootStart, m_layout.rootStartEnd - m_layout.rootStart);
            m_text.replace(m_layout.rootStart,
                m_layout.rootEndEnd - m_layout.rootStart,
                opening.left(opening.size() - 1) + QStringLiteral("/>"));
            removed = true;
            continue;
        }
        qsizetype end = span.end;
        if (end < m_text.size() && m_text.at(end) == QLatin1Char('\n'))
            ++end;
        m_text.remove(span.start, end - span.start);
        removed = true;
    }
    if (removed)
        reparse();
    return removed;
}

bool ThunarActionsFile::isCreatedEmpty(const QString& marker, const std::optional<QString>& base) const
{
    // The whole text is compared, so one extra space anywhere gives false, and marker and base
    // must be those given to created().
    return m_text == created(marker, base).text();
}

namespace
{

// The child elements of an <action> by name (with their xml:lang), each with
// its text as read; none when the text is not one well-formed element.
std::optional<QMap<QString, QString>> actionMeaning(const QString& actionText)
{
    // For these an empty element counts as a missing one. Any other child is kept even when empty,
    // so its mere presence makes a difference.
    static const QStringList textElements = { QStringLiteral("icon"),
        QStringLiteral("name"),
        QStringLiteral("submenu"),
        QStringLiteral("unique-id"),
        QStringLiteral("command"),
        QStringLiteral("description"),
        QStringLiteral("range"),
        QStringLiteral("patterns") };
    QMap<QString, QString> children;
    QXmlStreamReader reader(actionText);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("action"))
        return std::nullopt;
    while (reader.readNextStartElement()) {
        QString key = reader.name().toString();
        const QStringView lang = reader.attributes().value(QLatin1String("xml:lang"));
        // A "name" child with the language "de" gets the key "name[de]", so a translation does not
        // overwrite the plain element.
        if (!lang.isEmpty())
            key += QLatin1Char('[') + lang.toString() + QLatin1Char(']');
        const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        if (text.isEmpty() && textElements.contains(reader.name().toString()))
            continue;
        children.insert(key, text);
    }
    if (reader.hasError())
        return std::nullopt;
    return children;
}

} // namespace

// An element that cannot be read equals nothing, not even itself, as the first result has to hold
// a value. QMap keeps its entries sorted by key, so the order of the children in the text does not
// matter.
bool ThunarActionsFile::sameAction(const QString& first, const QString& second)
{
    const auto a = actionMeaning(first);
    return a && a == actionMeaning(second);
}
