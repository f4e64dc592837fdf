// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "foundation/url/Url.h"

// Web addresses the library opens or asks: only absolute http and https
// addresses with a host are accepted, so a configured text can never name a
// local file or start another program.
namespace WebAddress
{

// The address of text; none for anything else.
std::optional<Url> from(const QString& text);

} // namespace WebAddress
