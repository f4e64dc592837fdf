// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
//    path (the copy takes precedence over a system-wide entry of that id);
//  - Dolphin: a service menu $XDG_DATA_HOME/kio/servicemenus/<id>.desktop;
//  - Files (Nautilus): a script named after the entry in
//    $XDG_DATA_HOME/nautilus/scripts, which hands the program full paths;
//  - Thunar: a custom action with the unique id <id> in the user's
//    $XDG_CONFIG_HOME/Thunar/uca.xml, merged in beside the user's actions.
// The service menu and the script are executable, as the file managers ask.
//
// Every file written carries a marker naming the id, and every change to
// uca.xml touches that one action alone: uninstall() removes exactly what
// install() put there. A file of another origin at one of these places is
// never replaced or removed: install() refuses before writing anything.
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

    State state() const;
    // Writes every piece that is not in place, each file atomically; returns
    // the paths written. Throws FileError; pieces written before a failure
    // stay, and another call completes the set.
    QStringList install() const;
    // Removes the pieces install() wrote: the marked files and the Thunar
    // action (uca.xml itself only when install() made it and it holds no
    // other action). Returns the paths changed or removed. Throws FileError
    // when one cannot be.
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
    Source readSource() const;
    QString marker() const;
    // The open-with entry, the service menu and the script, in this order.
    QList<Piece> pieces() const;
    // The scripts of Files that carry the marker, whatever their names.
    QStringList markedScripts() const;

    Action m_action;
};
