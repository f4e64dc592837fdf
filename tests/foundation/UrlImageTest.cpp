// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "foundation/image/AVIFCoder.h"
#include "foundation/image/Image.h"
#include "foundation/image/ImageIO.h"
#include "foundation/image/UrlImage.h"
#include "foundation/image/WebPWriter.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"

// Checks how UrlExt derives an output file type from a URL's extension and how it reads an image's
// pixel size from the file. The type test works on names alone and needs no file on disk. The size
// test encodes one small gradient in each format, writes the bytes into the sandbox and expects
// the same size back, so an encoder that fails shows up as a wrong size.
class UrlImageTest : public SandboxTest
{
};

TEST_F(UrlImageTest, FileTypeFollowsTheLowerCasedExtension)
{
    struct Case {
        const char* name;
        ImageFileType type;
        bool avif;
    };
    // Only the last extension counts: "photo.avif.png" is PNG and not AVIF. WebP, HEIC, AVIF and a
    // name without an extension all get png as their type, so isAvif is needed to tell an AVIF
    // target apart.
    const Case cases[] = {
        { "photo.png", ImageFileType::png, false },
        { "photo.JPG", ImageFileType::jpeg, false },
        { "photo.jpeg", ImageFileType::jpeg, false },
        { "photo.bmp", ImageFileType::bmp, false },
        { "photo.tiff", ImageFileType::tiff, false },
        // A TIFF source named ".tif" is written as TIFF, not as PNG bytes.
        { "photo.tif", ImageFileType::tiff, false },
        { "photo.GIF", ImageFileType::gif, false },
        { "photo.webp", ImageFileType::png, false },
        { "photo.heic", ImageFileType::png, false },
        { "photo.AVIF", ImageFileType::png, true },
        { "photo", ImageFileType::png, false },
        { "photo.avif.png", ImageFileType::png, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Url u = Url::fileURLWithPath(QStringLiteral("/out/") + QString::fromUtf8(c.name), false);
        EXPECT_EQ(UrlExt::imageFileType(u), c.type);
        EXPECT_EQ(UrlExt::isAvif(u), c.avif);
    }
}

TEST_F(UrlImageTest, DimensionsOfEveryFormatAndZeroForAnythingElse)
{
    // The sides differ, so a swapped width and height cannot pass.
    const Image source(TestImages::gradient(13, 7, 4));
    // WebP and AVIF go through their own coders, the rest through ImageIO with the type taken from
    // the extension. A missing result becomes empty data, which cannot pass the size check.
    const auto encoded = [&](const char* ext) {
        const QString name = QString::fromLatin1(ext);
        if (name == QLatin1String("webp"))
            return WebPWriter::webpData(source, 0, 90.0F);
        if (name == QLatin1String("avif"))
            return AVIFCoder::encodedData(source, { 0.6 }).value_or(QByteArray());
        return ImageIO::encode(source, ImageFileTypes::fromPathExtension(name), 0.9).value_or(QByteArray());
    };
    for (const char* ext : { "png", "jpg", "tif", "bmp", "gif", "webp", "avif" }) {
        SCOPED_TRACE(ext);
        const QString name = QStringLiteral("image.") + QLatin1String(ext);
        m_sandbox.writeFile(name, encoded(ext));
        EXPECT_EQ(UrlExt::getDimensions(m_sandbox.url(name)), QSize(13, 7));
    }
    // The data decides, not the name.
    m_sandbox.writeFile(QStringLiteral("really-png.jpg"), encoded("png"));
    EXPECT_EQ(UrlExt::getDimensions(m_sandbox.url(QStringLiteral("really-png.jpg"))), QSize(13, 7));

    m_sandbox.writeFile(QStringLiteral("notes.png"), "not an image\n");
    // A PNG signature and header chunk whose width and height are 0.
    m_sandbox.writeFile(QStringLiteral("sizeless.png"),
        QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\0\0\0\0\0\x08\x06\0\0\0", 29) + QByteArray(4, '\0'));
    m_sandbox.makeDir(QStringLiteral("folder.png"));
    // Text under an image name, a header with zero size, a folder and a missing file all give 0 by
    // 0. The header bytes hold zeros, so their length is passed explicitly: 8 for the signature, 4
    // for the chunk length, 4 for "IHDR" and 13 of data make 29, followed by 4 zero bytes in the
    // checksum's place.
    for (const char* name : { "notes.png", "sizeless.png", "folder.png", "missing.png" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(UrlExt::getDimensions(m_sandbox.url(QString::fromLatin1(name))), QSize(0, 0));
    }
}
