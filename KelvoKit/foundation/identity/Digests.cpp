// SPDX-License-Identifier: GPL-3.0-or-later
#include "Digests.h"

#include <QCryptographicHash>

namespace
{

// Turns bytes or text into a digest written as hex or Base64. The text function encodes to UTF-8
// and passes on to the data function, while the RSA variant feeds a fixed header into the hash
// ahead of the data. Algorithm and output form are chosen separately, so they combine freely.
QCryptographicHash::Algorithm algorithm(HashType type)
{
    switch (type) {
    case HashType::md5:
        return QCryptographicHash::Md5;
    case HashType::sha1:
        return QCryptographicHash::Sha1;
    case HashType::sha224:
        return QCryptographicHash::Sha224;
    case HashType::sha256:
        return QCryptographicHash::Sha256;
    case HashType::sha384:
        return QCryptographicHash::Sha384;
    case HashType::sha512:
        return QCryptographicHash::Sha512;
    }
    // Reached only by a value outside the enumeration, since the switch covers each named case.
    return QCryptographicHash::Md5;
}

QString digestText(const QByteArray& digest, HashOutputType output)
{
    if (output == HashOutputType::base64)
        return QString::fromLatin1(digest.toBase64());
    return QString::fromLatin1(digest.toHex());
}

// SEQUENCE (290 bytes) { SEQUENCE { OID 1.2.840.113549.1.1.1, NULL },
// BIT STRING (271 bytes, 0 spare bits) ... }: 24 bytes, the last one a zero.
constexpr char rsa2048Asn1Header[] = "\x30\x82\x01\x22\x30\x0d\x06\x09\x2a\x86\x48\x86"
                                     "\xf7\x0d\x01\x01\x01\x05\x00\x03\x82\x01\x0f\x00";
// The literal's added terminator is taken off: 25 - 1 = 24. strlen would not do, as it stops at
// the first zero inside the header, after 18 bytes.
constexpr qsizetype rsa2048Asn1HeaderSize = sizeof(rsa2048Asn1Header) - 1;
static_assert(rsa2048Asn1HeaderSize == 24);

} // namespace

namespace DataExt
{

QString hashed(const QByteArray& data, HashType type, HashOutputType output)
{
    return digestText(QCryptographicHash::hash(data, algorithm(type)), output);
}

QString hashWithRSA2048Asn1Header(const QByteArray& data, HashType type, HashOutputType output)
{
    QCryptographicHash hash(algorithm(type));
    // Adding two parts in turn gives the digest of the joined bytes without building a joined
    // copy. The header must go first.
    hash.addData(QByteArrayView(rsa2048Asn1Header, rsa2048Asn1HeaderSize));
    hash.addData(data);
    return digestText(hash.result(), output);
}

} // namespace DataExt

namespace StringExt
{

std::optional<QString> hashed(const QString& text, HashType type, HashOutputType output)
{
    // toUtf8 would put a replacement in place of an unpaired surrogate, so different broken texts
    // could share one digest.
    if (!text.isValidUtf16())
        return std::nullopt;
    return DataExt::hashed(text.toUtf8(), type, output);
}

} // namespace StringExt
