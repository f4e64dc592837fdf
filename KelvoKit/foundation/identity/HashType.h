// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The digest algorithms, in their fixed order.
//
// | case   | digest bytes | hex text | Base64 text |
// | md5    | 16           | 32       | 24          |
// | sha1   | 20           | 40       | 28          |
// | sha224 | 28           | 56       | 40          |
// | sha256 | 32           | 64       | 44          |
// | sha384 | 48           | 96       | 64          |
// | sha512 | 64           | 128      | 88          |
enum class HashType {
    md5,
    sha1,
    sha224,
    sha256,
    sha384,
    sha512,
};
