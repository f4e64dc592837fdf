// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The files a desktop or a file manager starts a program with. Neither
// program has options of its own: every argument names a file, but the
// first "--", which ends the options. main() reads them before QApplication
// is made, and hands QApplication the program's name alone, so a file named
// like one of Qt's options ("-platform", "-reverse") stays a file.
namespace CommandLineFiles
{

// The arguments after the program's name, the first "--" left out. A name
// whose bytes are not UTF-8 cannot be opened under any text Qt holds: it
// becomes the path of a link to that file, in a folder of its own under the
// user's runtime folder, whose folder aliasing() answers.
QStringList arguments(int argc, const char* const* argv);

// One absolute path per argument that names a file: an existing item
// relative to the working folder (or absolute) wins over any other reading;
// then a file URL gives its path; another URL ("https:", or "shot:" when no
// such file is there) is left out with a printed line naming it; any other
// text is a path relative to the working folder. Empty arguments are left
// out.
QStringList absolutePaths(const QStringList& arguments);

// For a path arguments() made for a name that is not UTF-8: the folder the
// named file is in, reached through a link (writing into it writes beside
// the file). The path's own folder otherwise.
QString folderOf(const QString& path);

} // namespace CommandLineFiles
