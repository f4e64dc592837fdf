// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The text of a freedesktop association list ("mimeapps.list",
// "mimeinfo.cache": groups of "<MIME type>=<id>;<id>;..." lines), changed one
// key at a time. Every line not changed keeps its exact characters, so the
// user's own associations, comments and layout come through untouched. A
// value; any thread.
class MimeAppsListFile final
{
public:
    explicit MimeAppsListFile(const QString& text);

    QString text() const;

    bool hasGroup(const QString& group) const;
    // The keys of the group, in file order, each once.
    QStringList keys(const QString& group) const;
    // The value of the key's first line in the group, as written; none when
    // there is none.
    std::optional<QString> value(const QString& group, const QString& key) const;
    // Puts the key's line in place of its first one in the group (dropping
    // later ones); a new key goes after the group's last key, a new group at
    // the end of the text.
    void setValue(const QString& group, const QString& key, const QString& value);
    // Removes every line of the key in the group.
    void removeKey(const QString& group, const QString& key);
    // Removes the group's header and every line up to the next group.
    void removeGroup(const QString& group);

    // The desktop file ids of a value ("a.desktop;b.desktop;").
    static QStringList ids(const QString& value);

private:
    // Where the group's header is and where its lines end (exclusive); none
    // when there is no such group.
    std::optional<std::pair<qsizetype, qsizetype>> groupLines(const QString& group) const;

    QStringList m_lines;
    bool m_finalLineFeed = true;
};
