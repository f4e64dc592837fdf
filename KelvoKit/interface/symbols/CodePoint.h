// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

namespace CodePoint
{

// The one-character text of a code point written in hexadecimal digits
// ("f011"; nothing else, no prefix or sign); none when the text is empty,
// holds another character, or names no Unicode scalar (a surrogate or a
// value above 10FFFF).
std::optional<QString> fromHex(const QString& hex);

} // namespace CodePoint
