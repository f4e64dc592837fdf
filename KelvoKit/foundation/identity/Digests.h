// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "foundation/identity/HashOutputType.h"
#include "foundation/identity/HashType.h"

// Message digests written out as text. Pure functions of their arguments,
// callable from any thread; they neither throw nor print. Messages of any
// length are digested.

namespace DataExt
{

// The digest of data in the chosen text form. The empty message yields the
// algorithm's standard empty-input digest.
QString hashed(const QByteArray& data, HashType type, HashOutputType output);

// The digest of the 24-byte DER header of a 2048-bit RSA public key in X.509
// SubjectPublicKeyInfo form, followed by data.
QString hashWithRSA2048Asn1Header(const QByteArray& data, HashType type, HashOutputType output);

} // namespace DataExt

namespace StringExt
{

// The digest of the text's UTF-8 bytes (no byte-order mark, no terminating
// zero, no normalisation). Nothing only when the text holds an unpaired
// surrogate, which has no UTF-8 form.
//
// Bookmark key of a URL: hashed(url.absoluteString(), HashType::md5,
// HashOutputType::hex), 32 lower-case hex digits. It is a stored key and must
// never change form.
std::optional<QString> hashed(const QString& text, HashType type, HashOutputType output);

} // namespace StringExt
