// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text form of a digest: lower-case hexadecimal digits, or standard
// Base64 with "=" fill characters and no line breaks.
enum class HashOutputType {
    hex,
    base64,
};
