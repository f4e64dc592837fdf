// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>

#include "foundation/identity/KelvoApp.h"
#include "foundation/image/AVIFCoder.h"
#include "foundation/image/Image.h"
#include "foundation/image/WebPWriter.h"
#include "foundation/files/BookmarkManager.h"
#include "foundation/files/UrlSandbox.h"
#include "interface/imageview/ImageView.h"
#include "interface/symbols/Symbols.h"
#include "interface/imageview/ViewImage.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"

namespace
{

// A picture whose left half is red and right half blue.
Image halves(int width, int height)
{
    // The channels are in RGB order, so (0, 0, 255) is blue and (255, 0, 0) below is red. cv::Mat
    // takes rows before columns, hence height first.
    cv::Mat pixels(height, width, CV_8UC3, cv::Scalar(0, 0, 255));
    // Integer halving: with an odd width the middle column would stay blue. The tests pass even
    // widths, so the seam falls exactly in the middle.
    pixels(cv::Rect(0, 0, width / 2, height)).setTo(cv::Scalar(255, 0, 0));
    return Image(pixels);
}

QImage grabOf(QWidget& view)
{
    // Keeps Qt from filling the view with its window colour, so pixels the picture leaves
    // uncovered stay transparent instead of taking a palette colour.
    view.setAttribute(Qt::WA_NoSystemBackground);
    return view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The limits leave room for blending when a picture is scaled. A transparent pixel reads as 0, 0,
// 0 and so counts as neither red nor blue.
bool isRed(QColor c) { return c.red() > 200 && c.green() < 50 && c.blue() < 50; }
bool isBlue(QColor c) { return c.blue() > 200 && c.red() < 50 && c.green() < 50; }

} // namespace

class ViewImageTest : public SandboxTest
{
protected:
    // A helper that returns a value cannot use the ASSERT_ macros, so a failed write is reported
    // here and the test goes on with the URL.
    Url writePng(const QString& name, const Image& image)
    {
        Url url = m_sandbox.url(name);
        EXPECT_TRUE(image.writeImage(url, 1.0));
        return url;
    }
};

// Missing and unreadable files give the empty picture; pictures of every
// format the project reads decode, and their pixel size is recorded on the URL.
TEST_F(ViewImageTest, LocalFilesByURL)
{
    // The odd sizes are deliberate inputs: width and height differ in each picture, so swapped
    // dimensions would show.
    const Image picture(TestImages::gradient(13, 17, 3));
    const Url png = writePng(QStringLiteral("odd.png"), picture);
    const Url webp = m_sandbox.url(QStringLiteral("photo.webp"));
    m_sandbox.writeFile(
        QStringLiteral("photo.webp"), WebPWriter::webpData(Image(TestImages::gradient(21, 9, 3)), 0, 90));
    const Url avif = m_sandbox.url(QStringLiteral("photo.avif"));
    m_sandbox.writeFile(
        QStringLiteral("photo.avif"), *AVIFCoder::encodedData(Image(TestImages::gradient(8, 6, 4)), {}));
    m_sandbox.writeFile(QStringLiteral("notes.png"), "not a picture");

    EXPECT_TRUE(ViewImage::local(std::nullopt).isEmpty());
    EXPECT_TRUE(ViewImage::local(m_sandbox.url(QStringLiteral("missing.png"))).isEmpty());
    EXPECT_TRUE(ViewImage::local(m_sandbox.url(QStringLiteral("notes.png"))).isEmpty());
    // The sandbox folder exists but is a directory, which has to end in the empty picture just
    // like a missing file.
    EXPECT_TRUE(ViewImage::local(Url::fileURLWithPath(m_sandbox.root(), true)).isEmpty());

    const struct {
        Url url;
        QSize size;
    } pictures[] = { { png, { 13, 17 } }, { webp, { 21, 9 } }, { avif, { 8, 6 } } };
    for (const auto& [url, size] : pictures) {
        SCOPED_TRACE(url.lastPathComponent().toStdString());
        // It has to be taken before the load. A copy made afterwards would carry the size even if
        // copies did not share it.
        const Url held = url; // a copy: the recorded size is seen by every copy
        const ViewImage image = ViewImage::local(url);
        ASSERT_FALSE(image.isEmpty());
        EXPECT_EQ(image.picture().size(), size);
        EXPECT_EQ(held.nsImageWidth(), size.width());
        EXPECT_EQ(held.nsImageHeight(), size.height());
    }
    // QImage pads each RGB888 row to a multiple of four bytes: 13 pixels take 39 bytes, stored as
    // 40. The matrix below therefore needs bytesPerLine() as its step. It only wraps the pixels
    // without copying them, so this image must outlive the comparison.
    const QImage decoded = ViewImage::local(png).picture().convertToFormat(QImage::Format_RGB888);
    EXPECT_TRUE(
        imagesMatch(cv::Mat(17, 13, CV_8UC3, const_cast<uchar*>(decoded.bits()), size_t(decoded.bytesPerLine())),
            picture.pixels()));
}

TEST_F(ViewImageTest, PicturesOutsideTheContainerNeedTheirBookmark)
{
    // The widths differ, 4 outside and 6 inside, so each check also tells which file was loaded.
    const Url outside = writePng(QStringLiteral("outside.png"), halves(4, 2));
    const Url inside = KelvoApp::getAppDocumentPath().appendingPathComponent(QStringLiteral("inside.png"), false);
    ASSERT_TRUE(halves(6, 2).writeImage(inside, 1.0));

    EXPECT_TRUE(ViewImage::localPathWithAutoRestoreAccess(QStringLiteral("not a url")).isEmpty());
    EXPECT_EQ(ViewImage::localPathWithAutoRestoreAccess(inside.absoluteString()).picture().width(), 6);
    // This has to come before the bookmark is made: the same string gives nothing now and the
    // picture afterwards, so the bookmark alone makes the difference.
    EXPECT_TRUE(ViewImage::localPathWithAutoRestoreAccess(outside.absoluteString()).isEmpty());

    ASSERT_TRUE(BookmarkManager::shared().bookmarkUrl(outside));
    EXPECT_EQ(ViewImage::localPathWithAutoRestoreAccess(outside.absoluteString()).picture().width(), 4);
    // Every access started while loading has been ended again, after the refused load as well as
    // the granted one.
    EXPECT_EQ(UrlExt::outstandingSecurityScopedAccessCount(), 0);
}

TEST_F(ViewImageTest, BundlePicturesAndPlaceholders)
{
    // The main bundle's animated picture, by name with and without its type.
    EXPECT_EQ(ViewImage::path(QStringLiteral("Spinner")).picture().size(), QSize(48, 48));
    EXPECT_EQ(ViewImage::path(QStringLiteral("Spinner.gif")).picture().size(), QSize(48, 48));
    EXPECT_TRUE(ViewImage::path(QStringLiteral("NoSuchPicture")).isEmpty());

    // A library picture that is missing, or is no picture, shows the symbol.
    for (const auto& [name, type] : { std::pair("missing", "png"), std::pair("file-icons-icon-theme", "json") }) {
        const ViewImage image = ViewImage::moduelFileName(QString::fromLatin1(name), QString::fromLatin1(type));
        EXPECT_TRUE(image.isSymbol());
        EXPECT_EQ(image.symbolName(), QStringLiteral("exclamationmark.icloud"));
    }

    // No image still gives a picture of the requested size, fully transparent, so it can hold the
    // place of a real one.
    const ViewImage clear = ViewImage::nsImageNilable(std::nullopt, QSizeF(30, 20));
    EXPECT_EQ(clear.picture().size(), QSize(30, 20));
    EXPECT_EQ(clear.picture().pixelColor(15, 10).alpha(), 0);
    // The shape is not kept: 40 x 10 is squeezed into 10 x 10, with red in columns 0 to 4 and blue
    // in 5 to 9. Rows 9 and 0 are probed because a picture fitted in proportion would be under
    // three rows high and leave them clear.
    const ViewImage stretched = ViewImage::nsImageNilable(halves(40, 10), QSizeF(10, 10));
    EXPECT_EQ(stretched.picture().size(), QSize(10, 10));
    EXPECT_TRUE(isRed(stretched.picture().pixelColor(1, 9)));
    EXPECT_TRUE(isBlue(stretched.picture().pixelColor(8, 0)));

    const ViewImage solid = ViewImage::filled(NSColor(0, 1, 0, 1), QSizeF(3, 2));
    EXPECT_EQ(solid.picture().size(), QSize(3, 2));
    EXPECT_EQ(solid.picture().pixelColor(2, 1), QColor(Qt::green));
}

// fitIcon(20) on a 40 x 20 picture draws it 20 x 10, centred; fill covers and
// cuts; the mirrored view swaps the halves.
TEST_F(ViewImageTest, ContentModesPlaceThePicture)
{
    const ViewImage picture(halves(40, 20).toQImage());

    ImageView fitted(picture);
    fitted.fitIcon(20);
    EXPECT_EQ(fitted.size(), QSize(20, 20));
    const QImage fit = grabOf(fitted);
    // The picture covers rows 5 to 14 of the 20. Rows 1 and 3 lie above it, 6 to 13 inside and 17
    // below; the rows at its very edge are not probed.
    for (int y : { 1, 3 })
        EXPECT_FALSE(isRed(fit.pixelColor(4, y)) || isBlue(fit.pixelColor(15, y))) << y;
    for (int y : { 6, 10, 13 }) {
        EXPECT_TRUE(isRed(fit.pixelColor(4, y))) << y;
        EXPECT_TRUE(isBlue(fit.pixelColor(15, y))) << y;
    }
    EXPECT_FALSE(isRed(fit.pixelColor(4, 17)));

    ImageView filled(picture);
    // Covering 20 x 20 needs no scaling of a 40 x 20 picture: its middle 20 columns remain and the
    // seam lands at column 10. Rows 1 and 18 would be empty if it were fitted instead.
    filled.resizeFill()->setFixedSize(20, 20);
    const QImage fill = grabOf(filled);
    EXPECT_TRUE(isRed(fill.pixelColor(2, 1)));
    EXPECT_TRUE(isBlue(fill.pixelColor(17, 18)));

    ImageView mirrored(picture);
    // Columns 2 and 27 mirror each other in a width of 30, and blue now comes first.
    mirrored.flipH()->setFixedSize(30, 10);
    const QImage flip = grabOf(mirrored);
    EXPECT_TRUE(isBlue(flip.pixelColor(2, 5)));
    EXPECT_TRUE(isRed(flip.pixelColor(27, 5)));

    ImageView natural(picture);
    // Without a content mode the picture keeps its 40 x 20 and is centred, covering columns 10 to
    // 49 and rows 10 to 29. Column 8 is therefore just outside, while 12 and 48 are inside.
    natural.resize(60, 40);
    EXPECT_EQ(natural.sizeHint(), QSize(40, 20));
    const QImage plain = grabOf(natural);
    EXPECT_TRUE(isRed(plain.pixelColor(12, 20)));
    EXPECT_FALSE(isRed(plain.pixelColor(8, 20)));
    EXPECT_TRUE(isBlue(plain.pixelColor(48, 20)));
}

// Large files decode on a worker; the view shows nothing until the picture
// arrives, scaled down to what a view needs; a newer file wins.
TEST_F(ViewImageTest, LargeFilesDecodeOffTheMainThread)
{
    const Url small = writePng(QStringLiteral("small.png"), halves(40, 20));
    const Url large = writePng(QStringLiteral("large.png"), halves(2100, 600));

    ImageView view;
    QSignalSpy loaded(&view, &ImageView::imageLoaded);
    view.setLocal(small);
    EXPECT_EQ(loaded.count(), 1); // at once
    EXPECT_EQ(view.image().picture().size(), QSize(40, 20));

    // The small picture shown before must be gone as soon as the call returns, not only when the
    // new one arrives.
    view.setLocal(large);
    EXPECT_TRUE(view.image().isEmpty());
    ASSERT_TRUE(loaded.wait(10000));
    // The picture is scaled in proportion, 600 being two sevenths of 2100 and 585 about two
    // sevenths of the longest side. The point size stays that of the file, so a layout does not
    // notice the scaling.
    EXPECT_EQ(view.image().picture().size(), QSize(ImageView::maxWorkerSide, 585));
    EXPECT_EQ(view.image().pointSize(), QSizeF(2100, 600));
    EXPECT_EQ(large.nsImageWidth(), 2100); // recorded on the worker, seen by the caller's URL

    // A decode replaced by a newer file delivers nothing: the one worker runs
    // it before the next, so a stale picture would arrive first.
    const Url other = writePng(QStringLiteral("other.png"), halves(2100, 700));
    view.setLocal(large);
    view.setLocal(small);
    EXPECT_EQ(view.image().picture().size(), QSize(40, 20));
    // Forgets the signals so far, among them the one sent within setLocal(small), so that the wait
    // and the count below concern later deliveries only.
    loaded.clear();
    view.setLocal(other);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(loaded.count(), 1);
    // The height tells the files apart: the replaced one would give 585 here.
    EXPECT_EQ(view.image().picture().size(), QSize(ImageView::maxWorkerSide, 682));

    view.setLocal(m_sandbox.url(QStringLiteral("missing.png")));
    EXPECT_TRUE(view.image().isEmpty());
    // Held by pointer so that it can be destroyed in mid-decode. Nothing is expected after
    // reset(): the test is that the destructor returns without a crash or a hang.
    auto ending = std::make_unique<ImageView>();
    ending->setLocal(large); // the view goes while decoding: it waits for the worker
    ending.reset();
}

TEST_F(ViewImageTest, SymbolsDrawInTheForegroundColour)
{
    // A missing library picture is the short way to a view that holds a symbol.
    ImageView symbol(ViewImage::moduelFileName(QStringLiteral("missing"), QStringLiteral("png")));
    symbol.fitIcon(32);
    symbol.setForegroundColor(Color(QStringLiteral("#ff0000")));
    const QImage image = grabOf(symbol);
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            red += isRed(image.pixelColor(x, y)) ? 1 : 0;
    }
    // Edge pixels are blended with transparency and may miss the limits of isRed, so the test asks
    // only for more than 100 of the 32 x 32 = 1024 pixels instead of an exact shape.
    EXPECT_GT(red, 100);
}
