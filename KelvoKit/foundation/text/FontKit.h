// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A placeholder type of the library with no members.
class FontKit final
{
};
