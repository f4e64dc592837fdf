// SPDX-License-Identifier: GPL-3.0-or-later
#include "EnvironmentValues.h"

#include <QString>

namespace EnvironmentValues
{

// An unset variable reads as an empty string and so gives false.
bool isPreview() { return qEnvironmentVariable("XCODE_RUNNING_FOR_PREVIEWS") == QLatin1String("1"); }

} // namespace EnvironmentValues
