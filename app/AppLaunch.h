// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class AppDelegate;
class QApplication;
class SingleInstance;

// What main() puts together before the start-up sequence. Main thread.
namespace AppLaunch
{

// The files of a command line (CommandLineFiles::arguments) as absolute
// paths: an existing file wins, file URLs become their paths, relative
// paths are taken from the working folder, empty arguments are left out and
// other URLs with a printed line (CommandLineFiles::absolutePaths).
QStringList absolutePaths(const QStringList& arguments);
// The application icon for every window.
void setWindowIcon(QApplication& app);
// Files a later start hands over become open requests, and the main window
// shows and comes to the front (also when only other windows were open).
void connect(AppDelegate& delegate, SingleInstance& instance);

} // namespace AppLaunch
