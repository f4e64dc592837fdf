// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

// Puts a program's file action (a program started on selected files, with a
// desktop entry of its own) into the user's file managers, for this user
// only:
//  - "Open With": a copy of the action's desktop entry under the same id in
//    $XDG_DATA_HOME/applications, its Exec naming the executable by its full
//    path (the copy takes precedence over a system-wide entry of that id),
//    declaring no MimeType= (a cache of those lines there would rank it
//    above every system application); the types are added associations in
//    $XDG_CONFIG_HOME/mimeapps.list instead, each after every application
//    that opens the type now, so the action is offered under "Open With"
//    but never becomes a type's default opener; a type no other
//    application opens is not associated;
//  - Dolphin: a service menu $XDG_DATA_HOME/kio/servicemenus/<id>.desktop;
//  - Files (Nautilus): a script named after the entry in
//    $XDG_DATA_HOME/nautilus/scripts, which hands the program the
//    addresses of the selection Files sets (its arguments, full paths made
//    of them, only without those: Files expands "%f" and the like in them);
//  - Thunar: a custom action with the unique id <id> in the user's
//    $XDG_CONFIG_HOME/Thunar/uca.xml, merged in beside the user's actions
//    (a user without one starts from the system's, which Thunar reads
//    until the user has one), offered on the names of the action's types.
// The service menu and the script are executable, as the file managers ask.
//
// Every file written carries a marker naming the id, and every change to
// uca.xml and mimeapps.list touches that one action alone (mimeapps.list
// keeps a group "[X-FileManagerIntegration <id>]" telling which ids it
// added): uninstall() removes exactly what install() put there. A file of
// another origin at one of these places is never replaced or removed, and
// every file is checked to be writable: install() refuses before writing
// anything.
//
// File names reach the program as separate arguments whatever they contain
// (blanks, quotes, non-ASCII characters); the executable's path is quoted
// for each place. Errors are FileError, whose text names the file. Reads the
// folders from the environment at each call; any thread, one at a time.
class FileManagerIntegration final
{
public:
    struct Action {
        // The desktop file id of the action's entry, without ".desktop".
        QString entryId;
        // The installed entry whose keys the places are made from (Name,
        // Comment, Icon, MimeType and the rest of the entry).
        QString sourceEntry;
        // The program the menus start, an absolute path.
        QString executable;
    };

    enum class State {
        // None of the pieces is there.
        notInstalled,
        // Every piece is there as install() would write it now.
        installed,
        // Some are missing, out of date (the program moved, say) or changed.
        partial,
    };

    // The key every written file carries, with the entry id as its value.
    static constexpr char markerKey[] = "X-FileManagerIntegration";
    // The key of the action's entry that lists its MIME types. An entry that
    // declared them as MimeType= would, once a cache of its folder is made,
    // rank first among the applications of those types and so become their
    // default; MimeType= is read when this key is missing.
    static constexpr char mimeTypesKey[] = "X-FileManagerIntegration-MimeType";
    // The main bundle's information keys that name the program's file
    // action: its desktop entry id and its executable's file name, which
    // lies beside the running program's own.
    static constexpr char actionEntryInfoKey[] = "FileManagerActionEntry";
    static constexpr char actionExecutableInfoKey[] = "FileManagerActionExecutable";

    explicit FileManagerIntegration(Action action);

    // The integration of the running program's file action, as its main
    // bundle names it. The action's entry is read from the share folder
    // beside the program ("../share/applications"), else from the folders
    // of $XDG_DATA_DIRS, never from the user's own folder (where the copy
    // goes). Throws FileError when the bundle names no action, the entry is
    // not installed or the executable is missing.
    static FileManagerIntegration standard();

    const Action& action() const { return m_action; }

    QString openWithEntryPath() const;
    QString serviceMenuPath() const;
    QString nautilusScriptPath() const;
    QString thunarActionsPath() const;
    QString associationsPath() const;
    // The MIME types the action takes, from its entry.
    QStringList mimeTypes() const;

    State state() const;
    // Writes every piece that is not in place, each file atomically; returns
    // the paths written. Throws FileError, before the first write when a
    // file cannot be read or a place cannot be written; pieces written
    // before a later failure stay, and another call completes the set.
    QStringList install() const;
    // Removes the pieces install() wrote: the marked files, the Thunar
    // action (uca.xml itself only when install() made it and it holds
    // nothing else) and the associations with the ids install() added
    // before the action's (mimeapps.list itself only when install() made it
    // and it holds nothing else). Returns the paths changed or removed.
    // Throws FileError when one cannot be.
    QStringList uninstall() const;

    // The contents install() writes, for the source entry and executable of
    // now. Throws FileError when the source entry cannot be read or the
    // executable's path cannot be written into a command line.
    QByteArray openWithEntry() const;
    QByteArray serviceMenu() const;
    QByteArray nautilusScript() const;
    QString thunarAction() const;

private:
    struct Source;
    // A file install() writes.
    struct Piece {
        QString path;
        QByteArray content;
        QFileDevice::Permissions permissions;
    };

    static QString nautilusScriptsFolder();
    QString desktopId() const;
    // The group of mimeapps.list that records what install() added.
    QString recordGroup() const;
    // The text of mimeapps.list with the action's associations (the text
    // itself when they are in place); "" for no file and nothing to add.
    QString withAssociations(const std::optional<QString>& current) const;
    // The text without them as install() left it; none when the file is
    // then install()'s own and empty, so it goes.
    std::optional<QString> withoutAssociations(const QString& current) const;
    Source readSource() const;
    QString marker() const;
    // The open-with entry, the service menu and the script, in this order.
    QList<Piece> pieces() const;
    // The scripts of Files that carry the marker, whatever their names.
    QStringList markedScripts() const;

    Action m_action;
};
