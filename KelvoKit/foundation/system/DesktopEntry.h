// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>

// A freedesktop desktop entry file (an installed application's
// "<id>.desktop"): its "[Desktop Entry]" keys and its command line.
class DesktopEntry final
{
public:
    // Reads the file; none when it cannot be read or has no
    // "[Desktop Entry]" group.
    static std::optional<DesktopEntry> load(const QString& filePath);
    // The same for another group of the file, an action's
    // ("Desktop Action <name>") for one: its keys stand for the entry's.
    static std::optional<DesktopEntry> load(const QString& filePath, const QString& group);
    // The entry with the desktop file id: "<id>.desktop" in the first of
    // applicationFolders() that holds one. An entry marked Hidden counts as
    // missing.
    static std::optional<DesktopEntry> find(const QString& id);
    // $XDG_DATA_HOME/applications, then "applications" in each folder of
    // $XDG_DATA_DIRS (/usr/local/share:/usr/share when unset), read at each call.
    static QStringList applicationFolders();
    // The desktops named by $XDG_CURRENT_DESKTOP.
    static QStringList currentDesktops();

    QString filePath() const { return m_filePath; }
    // The value of a key of the group read with the string
    // escapes (\s \n \t \r \\) resolved; "" when missing.
    QString value(const QString& key) const;
    QString name() const { return value(QStringLiteral("Name")); }
    QString icon() const { return value(QStringLiteral("Icon")); }
    bool isHidden() const;
    // False when OnlyShowIn names none of the desktops, or NotShowIn one.
    bool isShownIn(const QStringList& desktops) const;

    // The program and its arguments from the Exec key, with the field codes
    // expanded: %f/%u take the first argument, %F/%U all of them, %i the
    // icon, %c the name, %k this file, %% a percent sign; the others are
    // dropped. Arguments are appended when Exec has no file or URL code.
    // None when Exec is missing, empty or badly quoted.
    std::optional<QStringList> command(const QStringList& arguments) const;

private:
    DesktopEntry() = default;

    QString m_filePath;
    QHash<QString, QString> m_values;
};
