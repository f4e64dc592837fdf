// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "foundation/image/Image.h"
#include "foundation/image/ImageIO.h"
#include "foundation/system/StringError.h"
#include "render/PDFRenderer.h"
#include "render/PdfInfoKeys.h"
#include "render/RendererError.h"
#include "support/SandboxTest.h"

namespace
{

// One link annotation: its target ("uri ..." or "dest ...") and its
// rectangle in PDF coordinates (x0, y0, x1, y1).
struct Link {
    QString target;
    QString rect;

    friend bool operator==(const Link&, const Link&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Link& link)
    {
        return out << link.target.toStdString() << " at " << link.rect.toStdString();
    }
};

// The link annotations of a document. cairo writes annotations as plain
// objects, so they are read from the file's text.
std::vector<Link> links(const QByteArray& pdf)
{
    static const QRegularExpression rect(QStringLiteral(R"(/Rect \[ ([^\]]*) \])"));
    static const QRegularExpression uri(QStringLiteral(R"(/URI \(([^)]*)\))"));
    static const QRegularExpression dest(QStringLiteral(R"(/Dest \(([^)]*)\))"));
    std::vector<Link> found;
    for (const QString& object : QString::fromLatin1(pdf).split(QStringLiteral("endobj"))) {
        if (!object.contains(QLatin1String("/Subtype /Link")))
            continue;
        const QString target = object.contains(QLatin1String("/URI"))
            ? QStringLiteral("uri ") + uri.match(object).captured(1)
            : QStringLiteral("dest ") + dest.match(object).captured(1);
        found.push_back({ target, rect.match(object).captured(1) });
    }
    return found;
}

void showText(cairo_t* context, const QPointF& at, const char* text)
{
    cairo_select_font_face(context, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(context, 14);
    cairo_move_to(context, at.x(), at.y());
    cairo_show_text(context, text);
}

class PDFRendererTest : public SandboxTest
{
protected:
    // The standard output of a PDF tool (poppler-utils, qpdf) run on the
    // document, given between the options and the trailing arguments; its
    // error output must stay empty.
    QString tool(const QString& program, QStringList arguments, const QByteArray& pdf, const QStringList& trailing = {})
    {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            ADD_FAILURE() << program.toStdString() << " is missing: scripts/deps installs it";
            return {};
        }
        arguments.append(m_sandbox.writeFile(QStringLiteral("read.pdf"), pdf));
        arguments.append(trailing);
        QProcess process;
        process.start(path, arguments);
        if (!process.waitForFinished(60000)) {
            ADD_FAILURE() << program.toStdString() << " did not finish";
            return {};
        }
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), QString()) << program.toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // A field of pdfinfo's report ("Pages", "Title", "Page    2 size").
    QString info(const QByteArray& pdf, const QString& field, const QStringList& options = {})
    {
        const QString report = tool(QStringLiteral("pdfinfo"), options, pdf);
        const QRegularExpression line(
            QStringLiteral("^") + QRegularExpression::escape(field) + QStringLiteral(":\\s*(.*)$"),
            QRegularExpression::MultilineOption);
        return line.match(report).captured(1).trimmed();
    }

    // The number of pages, as qpdf counts them once it found the file sound
    // (poppler refuses a document without pages).
    int pageCount(const QByteArray& pdf)
    {
        const QString check = tool(QStringLiteral("qpdf"), { QStringLiteral("--check") }, pdf);
        EXPECT_TRUE(check.contains(QLatin1String("No syntax or stream encoding errors found"))) << check.toStdString();
        return tool(QStringLiteral("qpdf"), { QStringLiteral("--show-npages") }, pdf).trimmed().toInt();
    }

    // The document information dictionary's text entries, as qpdf decodes them.
    QVariantMap writtenInfo(const QByteArray& pdf)
    {
        const QString json = tool(QStringLiteral("qpdf"), { QStringLiteral("--json=2") }, pdf);
        const QJsonObject objects = QJsonDocument::fromJson(json.toUtf8())[QLatin1String("qpdf")][1].toObject();
        const QString info
            = objects[QLatin1String("trailer")][QLatin1String("value")][QLatin1String("/Info")].toString();
        const QJsonObject entries = objects[QLatin1String("obj:") + info][QLatin1String("value")].toObject();
        QVariantMap texts;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it.value().toString().startsWith(QLatin1String("u:")))
                texts.insert(it.key().mid(1), it.value().toString().mid(2));
        }
        return texts;
    }

    // The page rendered at one pixel per point.
    Image page(const QByteArray& pdf, int number)
    {
        const QString out = m_sandbox.path(QStringLiteral("page"));
        const QString n = QString::number(number);
        const QStringList options = { QStringLiteral("-r"),
            QStringLiteral("72"),
            QStringLiteral("-f"),
            n,
            QStringLiteral("-l"),
            n,
            QStringLiteral("-png"),
            QStringLiteral("-singlefile") };
        tool(QStringLiteral("pdftoppm"), options, pdf, { out });
        return ImageIO::read(Url::fileURLWithPath(out + QStringLiteral(".png")));
    }

    // The text of a page, its white space folded.
    QString text(const QByteArray& pdf, int number)
    {
        const QString n = QString::number(number);
        const QStringList options = { QStringLiteral("-f"), n, QStringLiteral("-l"), n };
        return tool(QStringLiteral("pdftotext"), options, pdf, { QStringLiteral("-") }).simplified();
    }
};

} // namespace

// A format made by defaultFormat() is a US Letter page and not flipped; a
// renderer made without a format is flipped.
TEST_F(PDFRendererTest, FormatsAndTheirFlipDefaults)
{
    const PDFRendererFormat byDefault = PDFRendererFormat::defaultFormat();
    EXPECT_EQ(byDefault.bounds(), QRectF(0, 0, 612, 792));
    EXPECT_TRUE(byDefault.documentInfo().isEmpty());
    EXPECT_FALSE(byDefault.isFlipped());

    const QVariantMap info = { { PdfInfoKeys::title, QStringLiteral("T") } };
    const PDFRendererFormat given(info, true);
    EXPECT_EQ(given.bounds(), QRectF());

    const PDFRenderer withoutFormat(QRectF(1, 2, 30, 40));
    EXPECT_EQ(withoutFormat.format().bounds(), QRectF(1, 2, 30, 40));
    EXPECT_TRUE(withoutFormat.format().documentInfo().isEmpty());
    EXPECT_TRUE(withoutFormat.format().isFlipped());

    const PDFRenderer withFormat(QRectF(1, 2, 30, 40), PDFRendererFormat(info, false));
    EXPECT_EQ(withFormat.format().bounds(), QRectF(1, 2, 30, 40));
    EXPECT_EQ(withFormat.format().documentInfo(), info);
    EXPECT_FALSE(withFormat.format().isFlipped());
    EXPECT_FALSE(PDFRenderer::allowsImageOutput);
}

// Only bounds of zero by zero are refused, wherever they lie; one zero side
// is a valid page.
TEST_F(PDFRendererTest, OnlyZeroByZeroIsRefused)
{
    for (const QRectF& bounds : { QRectF(0, 0, 0, 0), QRectF(5, 5, 0, 0) }) {
        try {
            PDFRenderer renderer(bounds);
            ADD_FAILURE() << "bounds of zero by zero were accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), "size cannot be zero");
        }
    }
    const QByteArray pdf
        = PDFRenderer(QRectF(0, 0, 0, 100)).pdfData([](PDFRendererContext& context) { context.beginPage(); });
    EXPECT_EQ(info(pdf, QStringLiteral("Page size")), QStringLiteral("0 x 100 pts"));
}

// The document has the pages the drawing code begins, none by itself; each
// begun page ends the one before and has its own media box.
TEST_F(PDFRendererTest, PagesAreWhatTheDrawingBegins)
{
    struct Case {
        const char* name;
        PDFRenderer::Actions actions;
        QStringList sizes;
    };
    const std::vector<Case> cases = {
        { "no page", [](PDFRendererContext& context) { context.fill(QRectF(0, 0, 10, 10)); }, {} },
        { "one page",
            [](PDFRendererContext& context) { context.beginPage(); },
            { QStringLiteral("612 x 792 pts (letter)") } },
        { "two pages",
            [](PDFRendererContext& context) {
                context.beginPage();
                EXPECT_TRUE(context.hasOpenPage());
                context.beginPage();
            },
            { QStringLiteral("612 x 792 pts (letter)"), QStringLiteral("612 x 792 pts (letter)") } },
        { "page bounds",
            [](PDFRendererContext& context) {
                context.beginPage();
                context.beginPage(QRectF(10, 20, 200, 100), {});
            },
            { QStringLiteral("612 x 792 pts (letter)"), QStringLiteral("200 x 100 pts") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PDFRenderer renderer(PDFRendererFormat::defaultFormat().bounds(), PDFRendererFormat::defaultFormat());
        const QByteArray pdf = renderer.pdfData([&c](PDFRendererContext& context) {
            EXPECT_FALSE(context.hasOpenPage());
            EXPECT_EQ(context.pdfContextBounds(), QRectF(0, 0, 612, 792));
            c.actions(context);
        });
        ASSERT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_EQ(pageCount(pdf), c.sizes.size());
        const QStringList allPages
            = { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QString::number(c.sizes.size()) };
        for (int n = 1; n <= c.sizes.size(); ++n)
            EXPECT_EQ(info(pdf, QStringLiteral("Page %1 size").arg(n, 4), allPages), c.sizes[n - 1]);
    }
}

// Text lands on the page that was open when it was drawn; each page starts
// with the same coordinate system and the line width of one point.
TEST_F(PDFRendererTest, DrawingLandsOnItsPage)
{
    double lineWidths[2] = {};
    const QByteArray pdf = PDFRenderer(QRectF(0, 0, 300, 100)).pdfData([&lineWidths](PDFRendererContext& context) {
        context.beginPage();
        showText(context.cgContext(), QPointF(10, 40), "Lumvane first page");
        lineWidths[0] = cairo_get_line_width(context.cgContext());
        cairo_set_line_width(context.cgContext(), 8);
        cairo_translate(context.cgContext(), 0, 500);
        context.beginPage();
        lineWidths[1] = cairo_get_line_width(context.cgContext());
        showText(context.cgContext(), QPointF(10, 40), "Lumvane second page");
    });
    EXPECT_EQ(text(pdf, 1), QStringLiteral("Lumvane first page"));
    EXPECT_EQ(text(pdf, 2), QStringLiteral("Lumvane second page"));
    EXPECT_EQ(lineWidths[0], 1.0);
    EXPECT_EQ(lineWidths[1], 1.0);
}

// What the drawing code draws before it begins a page lands on the first
// page, in the coordinates a page of the format's bounds has, and keeps its
// place from the top-left corner on a first page of other bounds; the pages
// after it do not get it.
TEST_F(PDFRendererTest, DrawingBeforeTheFirstPageLandsOnIt)
{
    struct Case {
        const char* name;
        bool flipped;
        QRectF firstPage;
        int row; // of the square filled at (0, 0) before the page
        int ownRow; // of the page's own square: flipped with the format's height
    };
    const QRectF sheet(0, 0, 100, 50);
    const std::vector<Case> cases = {
        { "flipped", true, sheet, 5, 5 },
        { "not flipped", false, sheet, 45, 45 },
        { "taller first page", true, QRectF(0, 0, 100, 80), 5, 35 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PDFRenderer renderer(sheet, PDFRendererFormat({}, c.flipped));
        const QByteArray pdf = renderer.pdfData([&c](PDFRendererContext& context) {
            context.fill(QRectF(0, 0, 10, 10));
            showText(context.cgContext(), QPointF(30, c.flipped ? 20 : 30), "Before");
            context.beginPage(c.firstPage, {});
            context.fill(QRectF(20, 0, 10, 10));
            context.beginPage();
        });
        EXPECT_EQ(pageCount(pdf), 2);
        const cv::Mat first = page(pdf, 1).pixels();
        ASSERT_EQ(first.rows, int(c.firstPage.height()));
        EXPECT_EQ(first.at<cv::Vec3b>(c.row, 5), cv::Vec3b(0, 0, 0));
        EXPECT_EQ(first.at<cv::Vec3b>(c.ownRow, 25), cv::Vec3b(0, 0, 0));
        EXPECT_EQ(first.at<cv::Vec3b>(first.rows - 1 - c.row, 5), cv::Vec3b(255, 255, 255));
        if (c.flipped) {
            EXPECT_EQ(text(pdf, 1), QStringLiteral("Before"));
        }
        const cv::Mat second = page(pdf, 2).pixels();
        EXPECT_EQ(second.at<cv::Vec3b>(c.row, 5), cv::Vec3b(255, 255, 255));
        EXPECT_EQ(text(pdf, 2), QString());
    }
}

// The text entries of the document information reach the document, with or
// without pages; entries that cannot be written are named in a diagnostic
// line.
TEST_F(PDFRendererTest, DocumentInformationIsWritten)
{
    const QVariantMap documentInfo = {
        { PdfInfoKeys::title, QStringLiteral("Äpfel & (Birnen)") },
        { PdfInfoKeys::author, QStringLiteral("Lumvane") },
        { PdfInfoKeys::subject, QStringLiteral("Renderers") },
        { PdfInfoKeys::keywords, QStringLiteral("pdf, test") },
        { PdfInfoKeys::creator, QStringLiteral("tests") },
        { QStringLiteral("UserPassword"), QStringLiteral("secret") },
    };
    for (const int pages : { 0, 1 }) {
        SCOPED_TRACE(pages);
        const PDFRenderer renderer(QRectF(0, 0, 100, 100), PDFRendererFormat(documentInfo, false));
        const QByteArray pdf = renderer.pdfData([pages](PDFRendererContext& context) {
            if (pages)
                context.beginPage();
        });
        EXPECT_EQ(pageCount(pdf), pages);
        QVariantMap written = writtenInfo(pdf);
        // cairo's own entries
        written.remove(QStringLiteral("Producer"));
        written.remove(QStringLiteral("CreationDate"));
        QVariantMap expected = documentInfo;
        expected.remove(QStringLiteral("UserPassword"));
        EXPECT_EQ(written, expected);
    }
    EXPECT_EQ(diagnosticLines(),
        QStringList(2, QStringLiteral("[warning] PDF document information not written: UserPassword")));
}

// A rectangle filled at (0, 0) lands at the top left of a flipped page and
// at the bottom left otherwise. The flip uses the format's height, and every
// page is flipped once.
TEST_F(PDFRendererTest, FlipDecidesWhereTheOriginLies)
{
    struct Case {
        const char* name;
        bool flipped;
        QRectF formatBounds;
        QRectF pageBounds;
        QRectF fill;
        bool atTop;
    };
    const QRectF sheet(0, 0, 100, 50);
    const std::vector<Case> cases = {
        { "not flipped", false, sheet, sheet, QRectF(0, 0, 10, 10), false },
        { "flipped", true, sheet, sheet, QRectF(0, 0, 10, 10), true },
        { "flipped by the format's height", true, QRectF(0, 0, 100, 80), sheet, QRectF(0, 30, 10, 10), true },
        { "media box away from the origin", false, sheet, QRectF(20, 30, 100, 50), QRectF(20, 30, 10, 10), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PDFRenderer renderer(c.formatBounds, PDFRendererFormat({}, c.flipped));
        const QByteArray pdf = renderer.pdfData([&c](PDFRendererContext& context) {
            for (int n = 0; n < 2; ++n) {
                context.beginPage(c.pageBounds, {});
                context.fill(c.fill);
            }
        });
        for (const int n : { 1, 2 }) {
            SCOPED_TRACE(n);
            const cv::Mat pixels = page(pdf, n).pixels();
            ASSERT_EQ(pixels.cols, 100);
            ASSERT_EQ(pixels.rows, 50);
            const int row = c.atTop ? 5 : 45;
            EXPECT_EQ(pixels.at<cv::Vec3b>(row, 5), cv::Vec3b(0, 0, 0));
            EXPECT_EQ(pixels.at<cv::Vec3b>(50 - row, 5), cv::Vec3b(255, 255, 255));
            EXPECT_EQ(pixels.at<cv::Vec3b>(row, 15), cv::Vec3b(255, 255, 255));
        }
    }
}

// Links to URLs and to named destinations, and the destinations, land where
// the current coordinate system puts them, on pages with drawing and on
// empty ones. Names and link targets that PDF strings cannot hold as they
// are arrive percent-encoded, never as PDF syntax.
TEST_F(PDFRendererTest, LinksAndNamedDestinations)
{
    const Url site = Url::fromString(QStringLiteral("https://example.com/q?a=x)/S/Launch/F(calc"));
    ASSERT_FALSE(site.isEmpty());
    const QString odd = QStringLiteral("it's (naïve) 100%");
    const QByteArray pdf = PDFRenderer(QRectF(0, 0, 200, 100)).pdfData([&](PDFRendererContext& context) {
        context.setURL(site, QRectF(0, 0, 200, 100)); // no page yet: no link
        context.beginPage();
        context.fill(QRectF(0, 0, 5, 5));
        context.addDestination(QStringLiteral("intro"), QPointF(10, 20));
        context.setURL(site, QRectF(10, 20, 30, 40));
        context.beginPage(); // nothing drawn on this one
        cairo_translate(context.cgContext(), 50, 10);
        cairo_scale(context.cgContext(), 2, 2);
        context.setDestinationWithName(QStringLiteral("intro"), QRectF(0, 0, 10, 5));
        context.setDestinationWithName(odd, QRectF(0, 10, 10, 5));
        context.addDestination(odd, QPointF(0, 0));
    });

    const QString dests = tool(QStringLiteral("pdfinfo"), { QStringLiteral("-dests") }, pdf);
    static const QRegularExpression dest(QStringLiteral(R"re(^\s*(\d+) \[ XYZ\s+(\S+)\s+(\S+) null\s*\] "(.*)"$)re"),
        QRegularExpression::MultilineOption);
    QStringList found;
    for (auto it = dest.globalMatch(dests); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found << QStringLiteral("page %1 at %2 %3: %4")
                     .arg(match.captured(1), match.captured(2), match.captured(3), match.captured(4));
    }
    found.sort();
    EXPECT_EQ(found,
        QStringList({ QStringLiteral("page 1 at 10 80: intro"),
            QStringLiteral("page 2 at 50 90: it%27s %28na%C3%AFve%29 100%25") }));

    const std::vector<Link> expected = {
        { QStringLiteral("uri https://example.com/q?a=x%29/S/Launch/F%28calc"), QStringLiteral("10 40 40 80") },
        { QStringLiteral("dest intro"), QStringLiteral("50 80 70 90") },
        { QStringLiteral("dest it%27s %28na%C3%AFve%29 100%25"), QStringLiteral("50 60 70 70") },
    };
    EXPECT_EQ(links(pdf), expected);
}

// writePDF writes the document, or fails before drawing when the URL names
// no writable file or no PDF context can be made; a failure while drawing
// leaves an existing file as it was.
TEST_F(PDFRendererTest, WritePdfToAFile)
{
    const PDFRenderer renderer(QRectF(0, 0, 100, 100));
    const auto onePage = [](PDFRendererContext& context) { context.beginPage(); };
    const Url target = m_sandbox.url(QStringLiteral("out/doc.pdf"));
    m_sandbox.makeDir(QStringLiteral("out"));
    renderer.writePDF(target, onePage);
    const QByteArray written = m_sandbox.readFile(QStringLiteral("out/doc.pdf"));
    EXPECT_EQ(info(written, QStringLiteral("Pages")), QStringLiteral("1"));

    struct Refused {
        const char* name;
        QRectF bounds;
        Url url;
        RendererError::Case error;
    };
    const std::vector<Refused> refused = {
        { "web address",
            renderer.format().bounds(),
            Url::fromString(QStringLiteral("https://example.com/doc.pdf")),
            RendererError::Case::invalidURL },
        { "no such folder",
            renderer.format().bounds(),
            m_sandbox.url(QStringLiteral("missing/doc.pdf")),
            RendererError::Case::invalidURL },
        { "a folder",
            renderer.format().bounds(),
            m_sandbox.url(QStringLiteral("out")),
            RendererError::Case::invalidURL },
        { "no context",
            QRectF(0, 0, qInf(), 10),
            m_sandbox.url(QStringLiteral("out/other.pdf")),
            RendererError::Case::missingContext },
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        bool ran = false;
        const PDFRenderer r(c.bounds);
        try {
            r.writePDF(c.url, [&ran](PDFRendererContext&) { ran = true; });
            ADD_FAILURE() << "wrote";
        } catch (const RendererError& error) {
            EXPECT_EQ(error, RendererError(c.error));
        }
        EXPECT_FALSE(ran);
        EXPECT_EQ(r.pdfData([](PDFRendererContext&) {}).isEmpty(), c.error == RendererError::Case::missingContext);
    }
    EXPECT_FALSE(QFile::exists(m_sandbox.path(QStringLiteral("out/other.pdf"))));

    // Drawing that throws or breaks its context writes nothing.
    const auto throwing = [](PDFRendererContext& context) {
        context.beginPage();
        throw std::runtime_error("drawing failed");
    };
    EXPECT_THROW(renderer.writePDF(target, throwing), std::runtime_error);
    const auto broken = [](PDFRendererContext& context) {
        context.beginPage();
        cairo_restore(context.cgContext());
        cairo_restore(context.cgContext());
    };
    try {
        renderer.writePDF(target, broken);
        ADD_FAILURE() << "wrote a broken document";
    } catch (const StringError& error) {
        EXPECT_EQ(error.text(),
            QStringLiteral(
                "The PDF document “doc.pdf” couldn’t be drawn: cairo_restore() without matching cairo_save()."));
    }
    EXPECT_TRUE(renderer.pdfData(broken).isEmpty());
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("out/doc.pdf")), written);
    EXPECT_EQ(QDir(m_sandbox.path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
        QStringList(QStringLiteral("doc.pdf")));
}
