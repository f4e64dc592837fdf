// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/url/Url.h"

// Compares decoded last path components; the other three operators are derived from this one, so
// all four agree.
bool operator<(const Url& a, const Url& b) { return a.lastPathComponent() < b.lastPathComponent(); }

bool operator>(const Url& a, const Url& b) { return b < a; }

bool operator<=(const Url& a, const Url& b) { return !(b < a); }

bool operator>=(const Url& a, const Url& b) { return !(a < b); }
