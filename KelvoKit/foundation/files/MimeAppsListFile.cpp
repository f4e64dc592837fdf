// SPDX-License-Identifier: GPL-3.0-or-later
#include "MimeAppsListFile.h"

namespace
{

// Holds an association list as its separate lines and edits those lines in place, so text() joins
// the untouched ones back as they were. Each lookup or edit finds its group afresh through
// groupLines, then works on the lines between the header and the end of that range. Such a range
// is valid only until a line is inserted or removed, which is why the loops that delete lines run
// backwards.
bool isHeader(const QString& line)
{
    const QString text = line.trimmed();
    return text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'));
}

QString headerName(const QString& line)
{
    const QString text = line.trimmed();
    return text.mid(1, text.size() - 2);
}

// The key of a "key=value" line; empty for comments, blank lines and others.
QString keyOf(const QString& line)
{
    if (line.trimmed().startsWith(QLatin1Char('#')))
        return QString();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Only the first "=" separates, so "a=b=c" has the key "a"; a line that begins with "=" counts
    // as having no key.
    return eq <= 0 ? QString() : line.left(eq).trimmed();
}

} // namespace

MimeAppsListFile::MimeAppsListFile(const QString& text)
{
    // An empty text keeps the line feed flag at true, so a group added later is written with a
    // final line feed.
    if (text.isEmpty())
        return;
    m_finalLineFeed = text.endsWith(QLatin1Char('\n'));
    m_lines = text.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives "a", "b" and an empty string; that last piece is no line, and
    // text() puts the line feed back from the flag.
    if (m_finalLineFeed)
        m_lines.removeLast();
}

QString MimeAppsListFile::text() const
{
    if (m_lines.isEmpty())
        return QString();
    return m_lines.join(QLatin1Char('\n')) + (m_finalLineFeed ? QStringLiteral("\n") : QString());
}

std::optional<std::pair<qsizetype, qsizetype>> MimeAppsListFile::groupLines(const QString& group) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (!isHeader(m_lines[i]) || headerName(m_lines[i]) != group)
            continue;
        qsizetype end = i + 1;
        while (end < m_lines.size() && !isHeader(m_lines[end]))
            ++end;
        return std::make_pair(i, end);
    }
    return std::nullopt;
}

bool MimeAppsListFile::hasGroup(const QString& group) const { return groupLines(group).has_value(); }

QStringList MimeAppsListFile::keys(const QString& group) const
{
    QStringList result;
    const auto lines = groupLines(group);
    if (!lines)
        return result;
    for (qsizetype i = lines->first + 1; i < lines->second; ++i) {
        const QString key = keyOf(m_lines[i]);
        if (!key.isEmpty() && !result.contains(key))
            result << key;
    }
    return result;
}

std::optional<QString> MimeAppsListFile::value(const QString& group, const QString& key) const
{
    const auto lines = groupLines(group);
    if (!lines)
        return std::nullopt;
    for (qsizetype i = lines->first + 1; i < lines->second; ++i) {
        if (keyOf(m_lines[i]) == key)
            return m_lines[i].mid(m_lines[i].indexOf(QLatin1Char('=')) + 1).trimmed();
    }
    return std::nullopt;
}

void MimeAppsListFile::setValue(const QString& group, const QString& key, const QString& value)
{
    const QString line = key + QLatin1Char('=') + value;
    const auto lines = groupLines(group);
    if (!lines) {
        m_lines << QLatin1Char('[') + group + QLatin1Char(']') << line;
        return;
    }
    qsizetype first = -1;
    qsizetype lastKey = lines->first;
    for (qsizetype i = lines->second - 1; i > lines->first; --i) {
        const QString lineKey = keyOf(m_lines[i]);
        if (lineKey == key) {
            if (first >= 0)
                m_lines.removeAt(first);
            first = i;
        }
    }
    if (first >= 0) {
        m_lines[first] = line;
        return;
    }
    // Reached only when nothing was removed, so the range still holds. Inserting after the last
    // key, not at the end of the range, keeps blank lines before the next header where they are.
    for (qsizetype i = lines->first + 1; i < lines->second; ++i) {
        if (!keyOf(m_lines[i]).isEmpty())
            lastKey = i;
    }
    m_lines.insert(lastKey + 1, line);
}

void MimeAppsListFile::removeKey(const QString& group, const QString& key)
{
    const auto lines = groupLines(group);
    if (!lines)
        return;
    for (qsizetype i = lines->second - 1; i > lines->first; --i) {
        if (keyOf(m_lines[i]) == key)
            m_lines.removeAt(i);
    }
}

void MimeAppsListFile::removeGroup(const QString& group)
{
    const auto lines = groupLines(group);
    if (lines)
        m_lines.remove(lines->first, lines->second - lines->first);
}

QStringList MimeAppsListFile::ids(const QString& value)
{
    QStringList result;
    const QStringList parts = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString id = part.trimmed();
        if (!id.isEmpty())
            result << id;
    }
    return result;
}
