// SPDX-License-Identifier: GPL-3.0-or-later
// MacOSKit: the clipboard.
#include "MacOSKit.h"

#include <QBuffer>
#include <QMimeData>

#include "foundation/system/Clipboard.h"
#include "foundation/text/TextKit.h"

namespace
{

const QString pngType = QStringLiteral("image/png");

// The plain text of the data; none when it holds no text.
std::optional<QString> plainText(const QMimeData& data)
{
    // The format that names its character set is tried first; the bytes of either are decoded as
    // UTF-8.
    for (const QString& format : { QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain") }) {
        if (data.hasFormat(format))
            return QString::fromUtf8(data.data(format));
    }
    return std::nullopt;
}

// Splits at line feeds. A carriage return and a line feed together are one
// character, so they do not split the text.
QStringList lines(const QString& text)
{
    QStringList pieces;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // For "a\nb" this gives two pieces. In "a\r\nb" the line feed fails the test and is added
        // to the current piece, so the whole text stays one piece.
        if (c == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r'))) {
            // Empty lines leave no piece. The exchange hands over the finished piece and empties
            // current for the next one.
            if (!current.isEmpty())
                pieces.append(std::exchange(current, QString()));
            continue;
        }
        current += c;
    }
    // The last line usually has no line feed after it and would be lost without this.
    if (!current.isEmpty())
        pieces.append(current);
    return pieces;
}

QByteArray pngData(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may have written part of the image, so the bytes are dropped: the result is a
    // complete PNG or empty.
    if (!image.save(&buffer, "PNG"))
        bytes.clear();
    return bytes;
}

} // namespace

std::optional<QImage> MacOSKit::pasteboardImage()
{
    const auto data = Clipboards::clipboard()->contents();
    if (!data)
        return std::nullopt;
    if (data->hasImage()) {
        // Image data that does not convert to a QImage gives a null image here, and the search
        // goes on with the encoded formats.
        const auto image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull())
            return image;
    }
    // TIFF and PNG are tried before the other image formats, which follow in the clipboard's own
    // order; the contains() test below keeps a format from being decoded twice.
    QStringList formats { QStringLiteral("image/tiff"), pngType };
    const QStringList all = data->formats();
    for (const QString& format : all) {
        if (format.startsWith(QLatin1String("image/")) && !formats.contains(format))
            formats.append(format);
    }
    for (const QString& format : formats) {
        if (!data->hasFormat(format))
            continue;
        // A format that is offered but does not decode does not end the search.
        const QImage image = QImage::fromData(data->data(format));
        if (!image.isNull())
            return image;
    }
    return std::nullopt;
}

void MacOSKit::pasteImageToBoard(const QImage& image)
{
    // The data object is new and holds the PNG type alone, so no text or URL from earlier contents
    // is carried along.
    auto data = std::make_unique<QMimeData>();
    data->setData(pngType, pngData(image));
    Clipboards::clipboard()->setContents(std::move(data));
}

void MacOSKit::pasteText2Clipboard(const QString& text) { TextKit::pasteTextInQueue(text); }

QList<Url> MacOSKit::getClipboardURLS()
{
    const auto data = Clipboards::clipboard()->contents();
    if (!data)
        return {};
    QList<Url> urls;
    if (const auto text = plainText(*data)) {
        const QStringList pieces = lines(*text);
        for (const QString& piece : pieces) {
            if (!piece.toLower().startsWith(QLatin1String("https")))
                continue;
            const Url url = Url::fromString(piece);
            if (!url.isEmpty())
                urls.append(url);
        }
    }
    // File URLs are looked up only when no line gave an address, so the two kinds are never mixed
    // in one result.
    return urls.isEmpty() ? getClipboardFileURLS() : urls;
}

QList<Url> MacOSKit::getClipboardFileURLS()
{
    const auto data = Clipboards::clipboard()->contents();
    if (!data)
        return {};
    QList<Url> urls;
    const QList<QUrl> all = data->urls();
    for (const QUrl& url : all) {
        // Web addresses in the URL list are left out; only local files count here.
        if (url.isLocalFile())
            urls.append(Url::fileURLWithPath(url.toLocalFile()));
    }
    return urls;
}
