// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What a download says when the host setting it needs gives no address: no
// server set up yet (the setting is empty), or an address that is not used
// (anything but https, and plain http to this machine). Either text names
// the setting's key and the settings file it lives in, since no window sets
// it. Main thread (reads the program's settings).
namespace ModelHostMessage
{

// The text for the primary host, or for the backup host when backup is set.
QString noAddress(bool backup);

} // namespace ModelHostMessage
