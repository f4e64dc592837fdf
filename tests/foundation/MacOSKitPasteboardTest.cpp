// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QMimeData>

#include "foundation/files/MacOSKit.h"
#include "foundation/text/TextKit.h"
#include "support/SandboxTest.h"

// Checks what MacOSKit and TextKit read from the clipboard and what they put there. Tests that
// read fill the fixture's m_clipboard with MIME data and then ask for addresses or an image. Tests
// that write look at the formats left behind, or at the recorded writes with their time and
// thread. Direct writes are visible at once, while queued ones need the main thread to handle its
// events.
class MacOSKitPasteboardTest : public SandboxTest
{
protected:
    // Replaces the clipboard content. With std::nullopt there is no text/plain entry at all,
    // whereas an empty string would still add one, and an empty list adds no addresses.
    void fill(const std::optional<QString>& text, const QList<QUrl>& uris = {})
    {
        auto data = std::make_unique<QMimeData>();
        if (text)
            data->setData(QStringLiteral("text/plain"), text->toUtf8());
        if (!uris.isEmpty())
            data->setUrls(uris);
        m_clipboard->fill(std::move(data));
    }

    // Turns addresses into plain strings, so that a failed comparison prints readable lists.
    static QStringList texts(const QList<Url>& urls)
    {
        QStringList out;
        for (const Url& url : urls)
            out.append(url.absoluteString());
        return out;
    }

    // Encodes the picture in memory, giving the bytes another program would offer under that image
    // type.
    static QByteArray encoded(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }
};

TEST_F(MacOSKitPasteboardTest, ClipboardUrlsTakeSecureWebLinesElseTheFileUrls)
{
    // The space and the umlaut make the path differ from its address form, so a result that
    // skipped the encoding would not match photoText.
    const QString photo = m_sandbox.writeFile(QStringLiteral("My Photos/ä 1.png"), "x");
    const QUrl photoUri = QUrl::fromLocalFile(photo);
    const QString photoText = Url::fileURLWithPath(photo).absoluteString();
    struct Case {
        const char* name;
        std::optional<QString> text;
        QList<QUrl> uris;
        QStringList expected;
    };
    // Lines starting with https in any case win, and the files count only if there is no such
    // line. Text joined by "\r\n" stays one piece that is no usable address, so that case falls
    // back to the photo. In "files alone" the web address among the URIs is left out, because the
    // fallback takes file addresses only.
    const std::vector<Case> cases = {
        { "capitals kept, plain web scheme skipped",
            QStringLiteral("HTTPS://Example.com/A\nhttp://example.com/b"),
            {},
            { QStringLiteral("HTTPS://Example.com/A") } },
        { "empty lines dropped",
            QStringLiteral("\n\nhttps://a.example/1\n\nhttps://b.example/2\n"),
            {},
            { QStringLiteral("https://a.example/1"), QStringLiteral("https://b.example/2") } },
        { "a carriage return and line feed do not split",
            QStringLiteral("https://a.example/1\r\nhttps://b.example/2"),
            { photoUri },
            { photoText } },
        { "no secure line falls back to the files", QStringLiteral("just words"), { photoUri }, { photoText } },
        { "files alone", std::nullopt, { photoUri, QUrl(QStringLiteral("https://web.example/x")) }, { photoText } },
        { "nothing usable", QStringLiteral("hello"), {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.text, c.uris);
        EXPECT_EQ(texts(MacOSKit::getClipboardURLS()), c.expected);
    }
    // A clipboard without any data object must give empty lists too.
    m_clipboard->fill(nullptr);
    EXPECT_TRUE(MacOSKit::getClipboardURLS().isEmpty());
    EXPECT_TRUE(MacOSKit::getClipboardFileURLS().isEmpty());
}

TEST_F(MacOSKitPasteboardTest, ClipboardImageIsReadFromAnyImageType)
{
    // Nothing has been put on the clipboard yet, so there is no image to return.
    EXPECT_FALSE(MacOSKit::pasteboardImage());

    QImage image(13, 17, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("image/png"), encoded(image, "PNG"));
    m_clipboard->fill(std::move(data));
    const auto read = MacOSKit::pasteboardImage();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), QSize(13, 17));

    // The type promises a PNG but the bytes do not decode. The result is empty rather than a null
    // image.
    data = std::make_unique<QMimeData>();
    data->setData(QStringLiteral("image/png"), QByteArrayLiteral("not an image"));
    m_clipboard->fill(std::move(data));
    EXPECT_FALSE(MacOSKit::pasteboardImage());
}

TEST_F(MacOSKitPasteboardTest, ImageIsPutAsPngAlone)
{
    // The earlier text must be gone afterwards, which the comparison with the single image format
    // proves.
    fill(QStringLiteral("earlier text"));
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    MacOSKit::pasteImageToBoard(image);
    ASSERT_NE(m_clipboard->current(), nullptr);
    EXPECT_EQ(m_clipboard->current()->formats(), QStringList { QStringLiteral("image/png") });
    EXPECT_EQ(QImage::fromData(m_clipboard->current()->data(QStringLiteral("image/png"))).size(), QSize(5, 3));

    // A null image still replaces the content: the PNG format stays listed, with no bytes behind
    // it.
    MacOSKit::pasteImageToBoard(QImage());
    EXPECT_EQ(m_clipboard->current()->formats(), QStringList { QStringLiteral("image/png") });
    EXPECT_TRUE(m_clipboard->current()->data(QStringLiteral("image/png")).isEmpty());
}

TEST_F(MacOSKitPasteboardTest, PastedTextReplacesEverythingEvenWhenEmpty)
{
    // Starts with both text and a file address, so a leftover of either would show in the list of
    // formats.
    fill(QStringLiteral("earlier"), { QUrl(QStringLiteral("file:///tmp/a")) });
    TextKit::pasteText(QString());
    ASSERT_NE(m_clipboard->current(), nullptr);
    EXPECT_EQ(m_clipboard->current()->formats(), QStringList { QStringLiteral("text/plain") });
    EXPECT_EQ(m_clipboard->current()->text(), QString());
}

TEST_F(MacOSKitPasteboardTest, QueuedTextWritesRunInOrderOnTheMainThreadHalfASecondApart)
{
    // Both entry points feed one queue. Joining the worker before "three" is added fixes the
    // expected order.
    std::thread worker([] {
        MacOSKit::pasteText2Clipboard(QStringLiteral("one"));
        TextKit::pasteTextInQueue(QStringLiteral("two"));
    });
    worker.join();
    TextKit::pasteTextInQueue(QStringLiteral("three"));
    // Even the call made on the main thread only queues its text, so nothing is written before
    // events are handled.
    EXPECT_TRUE(m_clipboard->writes().empty());

    ASSERT_TRUE(waitUntil([this] { return m_clipboard->writes().size() == 3; }));
    const auto& writes = m_clipboard->writes();
    EXPECT_EQ(writes.at(0).text, QStringLiteral("one"));
    EXPECT_EQ(writes.at(1).text, QStringLiteral("two"));
    EXPECT_EQ(writes.at(2).text, QStringLiteral("three"));
    for (size_t i = 0; i < writes.size(); ++i) {
        EXPECT_TRUE(writes.at(i).onMainThread);
        // The first write has no predecessor. For the others only the lower bound is checked, as a
        // busy machine may stretch the pause.
        if (i > 0) {
            EXPECT_GE(writes.at(i).time - writes.at(i - 1).time, TextKit::clipboardQueuePause);
        }
    }
    EXPECT_EQ(m_clipboard->current()->text(), QStringLiteral("three"));
}
