// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "foundation/identity/Digests.h"
#include "foundation/url/Url.h"

namespace
{

// Checks digests against known values, in hex and in base64. Each row of the table holds a
// message, an algorithm and both expected texts, and runs once through the byte functions and once
// through the text functions, which must agree. The later tests cover what the table cannot: a
// stored key that must not change, text that has no UTF-8 form, and a fixed header digested ahead
// of the data.
struct DigestCase {
    const char* message;
    HashType type;
    const char* hex;
    const char* base64;
};

// Published test vectors: the empty message and "abc".
const DigestCase digestCases[] = {
    { "", HashType::md5, "d41d8cd98f00b204e9800998ecf8427e", "1B2M2Y8AsgTpgAmY7PhCfg==" },
    { "", HashType::sha1, "da39a3ee5e6b4b0d3255bfef95601890afd80709", "2jmj7l5rSw0yVb/vlWAYkK/YBwk=" },
    { "",
        HashType::sha224,
        "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f",
        "0UoCjCo6K8lHYQK7KII0xBWisB+CjqYqxbPkLw==" },
    { "",
        HashType::sha256,
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
        "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=" },
    { "",
        HashType::sha384,
        "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b",
        "OLBgp1GsljhM2TJ+sbHjaiH9txEUvgdDTAzHv2P24donTt6/529l+9Ua0vFImLlb" },
    { "",
        HashType::sha512,
        "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a"
        "81a538327af927da3e",
        "z4PhNX7vuL3xVChQ1m2AB9Yg5AULVxXcg/SpIdNs6c5H0NE8XYXysP+DGNKHfuwvY7kxvUdBeoGlODJ6+SfaPg==" },
    { "abc", HashType::md5, "900150983cd24fb0d6963f7d28e17f72", "kAFQmDzST7DWlj99KOF/cg==" },
    { "abc", HashType::sha1, "a9993e364706816aba3e25717850c26c9cd0d89d", "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=" },
    { "abc",
        HashType::sha224,
        "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7",
        "Iwl9IjQF2CKGQqR3vaJVsyqtvOS9oLP342ydpw==" },
    { "abc",
        HashType::sha256,
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
        "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=" },
    { "abc",
        HashType::sha384,
        "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7",
        "ywB1P0WjXou1oD1pmsZQBycsMqsO3tFjGotgWkP/W+2AhgcroefMI1i67KE0yCWn" },
    { "abc",
        HashType::sha512,
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce8"
        "0e"
        "2a9ac94fa54ca49f",
        "3a81oZNherrMQXNJriBBMRLm+k6JqX6iCp7u5ktV05ohkpkqJ0/BqDa6PCOj/uu9RU1EI2Q86A4qmslPpUyknw==" },
};

} // namespace

TEST(Digests, PublishedVectorsInBothTextForms)
{
    for (const auto& c : digestCases) {
        // The algorithm is shown by its enum number, which together with the message tells the
        // rows apart when one fails.
        SCOPED_TRACE(std::string(c.message) + " / " + std::to_string(static_cast<int>(c.type)));
        const QString message = QString::fromUtf8(c.message);
        // The byte form gives a plain text, since any bytes can be digested. The text form gives
        // an optional, because its input first has to be turned into UTF-8.
        EXPECT_EQ(DataExt::hashed(message.toUtf8(), c.type, HashOutputType::hex).toStdString(), c.hex);
        EXPECT_EQ(DataExt::hashed(message.toUtf8(), c.type, HashOutputType::base64).toStdString(), c.base64);
        EXPECT_EQ(StringExt::hashed(message, c.type, HashOutputType::hex), QString::fromLatin1(c.hex));
        EXPECT_EQ(StringExt::hashed(message, c.type, HashOutputType::base64), QString::fromLatin1(c.base64));
    }
}

TEST(Digests, BookmarkKeyOfAUrlIsStable)
{
    // The key under which bookmarks are stored: a golden value, because
    // entries written by earlier runs must still be found.
    const Url url = Url::fileURLWithPath(QStringLiteral("/tmp/a b/My Photo.JPG"));
    // The key depends on the exact spelling of the absolute URL, so a change in how Url escapes
    // the blanks in this path would change the key as well, even with the digest itself untouched.
    const auto key = StringExt::hashed(url.absoluteString(), HashType::md5, HashOutputType::hex);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, QStringLiteral("455ad48e3a5a8ad3e282a7717dd829ea"));
    // An MD5 digest has 16 bytes, so its hex form has 32 digits. They must be lower case, since a
    // key in upper case would be a different key.
    static const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]{32}$"));
    EXPECT_TRUE(lowerHex.match(*key).hasMatch());
}

TEST(Digests, TextIsHashedOverItsUtf8Bytes)
{
    // The text mixes characters of different UTF-8 lengths, up to four bytes for the emoji and its
    // skin tone. A digest over the UTF-16 units or over Latin-1 would give another value.
    const QString text = QStringLiteral("日本 é 👍🏽");
    EXPECT_EQ(StringExt::hashed(text, HashType::md5, HashOutputType::hex),
        QStringLiteral("46e545cb1f3ad51cfb3311ba981a857a"));
    // An unpaired surrogate has no UTF-8 form: no digest rather than one of
    // a replacement character.
    const QString broken = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    EXPECT_EQ(StringExt::hashed(broken, HashType::md5, HashOutputType::hex), std::nullopt);
}

TEST(Digests, RsaHeaderIsDigestedBeforeTheData)
{
    const QByteArray header = QByteArray::fromHex("30820122300d06092a864886f70d01010105000382010f00");
    // QByteArray::fromHex skips characters that are not hex digits, so a typing error could
    // shorten the header unnoticed. The size check stops the test before the comparisons.
    ASSERT_EQ(header.size(), 24);
    // With empty data just the header is digested. The result must therefore equal the plain
    // digest of the header and differ from the digest of nothing, which shows that the header is
    // really included.
    const QString ofEmpty = DataExt::hashWithRSA2048Asn1Header({}, HashType::md5, HashOutputType::hex);
    EXPECT_EQ(ofEmpty, QStringLiteral("4d8a8d0e6edea341b6a0a498310a0262"));
    EXPECT_EQ(ofEmpty, DataExt::hashed(header, HashType::md5, HashOutputType::hex));
    EXPECT_NE(ofEmpty, DataExt::hashed({}, HashType::md5, HashOutputType::hex));
    // With data present the digest runs over the header followed by "abc". The 32 bytes of SHA-256
    // give 44 base64 characters, padding included.
    EXPECT_EQ(DataExt::hashWithRSA2048Asn1Header(QByteArrayLiteral("abc"), HashType::sha256, HashOutputType::base64),
        QStringLiteral("SM5aqEBGerNokIipD35DfLZbJiLFJb7+9ay4lP6ZF7k="));
}
