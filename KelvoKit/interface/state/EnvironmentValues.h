// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Facts about the environment the views run in. Any thread.
namespace EnvironmentValues
{

// True only while the variable XCODE_RUNNING_FOR_PREVIEWS is exactly "1" in
// the process environment: a process started to render design previews.
// Read anew on every call.
bool isPreview();

} // namespace EnvironmentValues
