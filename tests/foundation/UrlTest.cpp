// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/url/Url.h"
#include "support/SandboxTest.h"

namespace
{

// One path and the texts its file URL must give. In the URL text blanks, "%", "#", "?" and letters
// outside ASCII are escaped as UTF-8 bytes ("é" becomes %C3%A9), while signs such as "&", "+" and
// "@" stay as they are.
struct FileUrlCase {
    const char* path;
    const char* absoluteString;
    // Decoded and without a folder's trailing "/"; the root gives "/" itself.
    const char* lastPathComponent;
    // The text after the last dot, without the dot. A leading dot as in ".hidden" and a final one
    // as in "dot." start no extension.
    const char* pathExtension;
    // Takes off one extension only, so ".tar.gz" leaves ".tar". A folder keeps its "/"
    // ("models.mlmodelc/" becomes "models/"), and a name without an extension is unchanged.
    const char* deletingPathExtension;
};

// The text of a file URL is stored (and hashed into keys), so these are
// golden values.
const FileUrlCase fileCases[] = {
    { "/tmp/photo.png", "file:///tmp/photo.png", "photo.png", "png", "file:///tmp/photo" },
    { "/tmp/a b/My Photo.JPG",
        "file:///tmp/a%20b/My%20Photo.JPG",
        "My Photo.JPG",
        "JPG",
        "file:///tmp/a%20b/My%20Photo" },
    { "/tmp/çé/日本.webp",
        "file:///tmp/%C3%A7%C3%A9/%E6%97%A5%E6%9C%AC.webp",
        "日本.webp",
        "webp",
        "file:///tmp/%C3%A7%C3%A9/%E6%97%A5%E6%9C%AC" },
    { "/tmp/100%#1?.tar.gz",
        "file:///tmp/100%25%231%3F.tar.gz",
        "100%#1?.tar.gz",
        "gz",
        "file:///tmp/100%25%231%3F.tar" },
    { "/tmp/x!$&'()*+,;=@_~-:.png",
        "file:///tmp/x!$&'()*+,;=@_~-:.png",
        "x!$&'()*+,;=@_~-:.png",
        "png",
        "file:///tmp/x!$&'()*+,;=@_~-:" },
    { "/tmp/.hidden", "file:///tmp/.hidden", ".hidden", "", "file:///tmp/.hidden" },
    { "/tmp/noext", "file:///tmp/noext", "noext", "", "file:///tmp/noext" },
    { "/tmp/dot.", "file:///tmp/dot.", "dot.", "", "file:///tmp/dot." },
    { "/tmp/folder/", "file:///tmp/folder/", "folder", "", "file:///tmp/folder/" },
    { "/tmp/models.mlmodelc/", "file:///tmp/models.mlmodelc/", "models.mlmodelc", "mlmodelc", "file:///tmp/models/" },
    { "/", "file:///", "/", "", "file:///" },
};

} // namespace

TEST(Url, FileUrlTextRules)
{
    for (const auto& c : fileCases) {
        SCOPED_TRACE(c.path);
        // The disk has a say here: if a folder with one of these names existed under /tmp, its URL
        // would gain a "/" and the expected text would no longer match.
        const Url url = Url::fileURLWithPath(QString::fromUtf8(c.path));
        EXPECT_TRUE(url.isFileURL());
        EXPECT_EQ(url.absoluteString().toStdString(), c.absoluteString);
        EXPECT_EQ(url.lastPathComponent().toStdString(), c.lastPathComponent);
        EXPECT_EQ(url.pathExtension().toStdString(), c.pathExtension);
        EXPECT_EQ(url.deletingPathExtension().absoluteString().toStdString(), c.deletingPathExtension);
        // The text parses back to the same URL.
        EXPECT_EQ(Url::fromString(url.absoluteString()), url);
    }
}

TEST(Url, PathAndComponents)
{
    const Url folder = Url::fileURLWithPath(QStringLiteral("/data/out/"));
    EXPECT_TRUE(folder.hasDirectoryPath());
    // path() drops the trailing "/", so hasDirectoryPath is what still tells a folder from a file.
    EXPECT_EQ(folder.path(), QStringLiteral("/data/out"));

    const Url file = folder.appendingPathComponent(QStringLiteral("a b.png"), false);
    EXPECT_EQ(file.absoluteString(), QStringLiteral("file:///data/out/a%20b.png"));
    EXPECT_FALSE(file.hasDirectoryPath());
    // The parent comes back as a folder URL with its "/"; without it the two would not be equal.
    EXPECT_EQ(file.deletingLastPathComponent(), folder);
    EXPECT_EQ(file.deletingPathExtension().appendingPathExtension(QStringLiteral("webp")).lastPathComponent(),
        QStringLiteral("a b.webp"));

    // The "/" at the end of the component makes this a folder URL without any flag.
    const Url sub = folder.appendingPathComponent(QStringLiteral("models/"));
    EXPECT_EQ(sub.absoluteString(), QStringLiteral("file:///data/out/models/"));
    EXPECT_EQ(Url::fileURLWithPath(QStringLiteral("/data/file"), true).absoluteString(),
        QStringLiteral("file:///data/file/"));
}

TEST(Url, WebUrlsKeepTheirText)
{
    const Url url = Url::fromString(QStringLiteral("https://example.org/models/RealESRGAN_x4plus.mlmodel.zip"));
    EXPECT_FALSE(url.isFileURL());
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.absoluteString(), QStringLiteral("https://example.org/models/RealESRGAN_x4plus.mlmodel.zip"));
    EXPECT_EQ(url.lastPathComponent(), QStringLiteral("RealESRGAN_x4plus.mlmodel.zip"));
    EXPECT_EQ(url.pathExtension(), QStringLiteral("zip"));

    // An empty text, one without a scheme, a file URL naming another host and a file URL with a
    // relative path are all refused, and the refusal is an empty Url.
    for (const char* bad : { "", "no scheme", "file://otherhost/tmp/x", "file:relative" }) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(Url::fromString(QString::fromUtf8(bad)).isEmpty());
    }
}

// Two files of the same name in different folders are equivalent in this order, so a std::set or
// std::map ordered by it would keep just one of them.
TEST(Url, OrdersByFileNameAlone)
{
    // The flag false fixes the file form, so the rows do not depend on what is on disk.
    const auto file = [](const char* path) { return Url::fileURLWithPath(QString::fromUtf8(path), false); };
    struct Case {
        Url a;
        Url b;
        bool less;
        bool greater;
    };
    // Only the last component is compared, hence "/z/alpha.png" comes before "/a/zeta.png". Case
    // matters, with "X" before "x", and the folder "/out/b/" takes part as "b".
    const Case cases[] = {
        { file("/z/alpha.png"), file("/a/zeta.png"), true, false },
        { file("/a/zeta.png"), file("/z/alpha.png"), false, true },
        { file("/a/x.png"), file("/b/c/x.png"), false, false },
        { file("/a/X.png"), file("/a/x.png"), true, false },
        { Url::fileURLWithPath(QStringLiteral("/out/b/"), true), file("/a/c.png"), true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.absoluteString().toStdString() + " vs " + c.b.absoluteString().toStdString());
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a > c.b, c.greater);
        // For two files named "x.png" neither is less nor greater, so both <= and >= must hold.
        EXPECT_EQ(c.a <= c.b, !c.greater);
        EXPECT_EQ(c.a >= c.b, !c.less);
    }
    // Equivalent in order, yet not equal.
    EXPECT_FALSE(file("/a/x.png") == file("/b/x.png"));
}

class UrlOnDisk : public SandboxTest
{
};

TEST_F(UrlOnDisk, ExistingFolderBecomesFolderUrl)
{
    m_sandbox.makeDir(QStringLiteral("shots"));
    m_sandbox.writeFile(QStringLiteral("shot.png"), "x");
    EXPECT_TRUE(Url::fileURLWithPath(m_sandbox.path(QStringLiteral("shots"))).hasDirectoryPath());
    EXPECT_FALSE(Url::fileURLWithPath(m_sandbox.path(QStringLiteral("shot.png"))).hasDirectoryPath());
    const Url root = Url::fileURLWithPath(m_sandbox.root());
    EXPECT_TRUE(root.appendingPathComponent(QStringLiteral("shots")).hasDirectoryPath());
    // Nothing with this name is on disk, so the URL keeps the file form.
    EXPECT_FALSE(root.appendingPathComponent(QStringLiteral("missing")).hasDirectoryPath());
}

TEST(UrlSideValues, BelongToTheValueAndItsCopiesNotToTheText)
{
    Url original = Url::fileURLWithPath(QStringLiteral("/out/cat.png"));
    // Copied before the sizes are set, yet it must see them: copies share one set of side values,
    // so setting a value through one is visible through the others.
    const Url copyBefore = original;
    // A width that was never set reads as 0.
    EXPECT_EQ(original.nsImageWidth(), 0.0);
    original.setNsImageWidth(640);
    original.setNsImageHeight(480.5);
    const Url copyAfter = original;
    for (const Url* u : { &copyBefore, &copyAfter }) {
        EXPECT_EQ(u->nsImageWidth(), 640.0);
        EXPECT_EQ(u->nsImageHeight(), 480.5);
    }
    // Parsed from the same text, this URL is equal to the original but has side values of its own,
    // so equality says nothing about them.
    const Url fresh = Url::fromString(original.absoluteString());
    EXPECT_EQ(fresh, original);
    EXPECT_EQ(fresh.nsImageWidth(), 0.0);
    EXPECT_EQ(fresh.nsImageHeight(), 0.0);
    // Replacing the value replaces its side values too.
    original = fresh;
    EXPECT_EQ(original.nsImageWidth(), 0.0);
    // The assignment only detached "original"; the copies go on sharing the old values.
    EXPECT_EQ(copyAfter.nsImageWidth(), 640.0);
}

TEST(UrlSideValues, CopiesOnManyThreadsShareThem)
{
    const Url shared = Url::fileURLWithPath(QStringLiteral("/out/cat.png"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Each thread captures its own copy, but all eight copies write to the one shared set of
        // side values.
        threads.emplace_back([shared, t] {
            Url mine = shared;
            for (int i = 0; i < 2000; ++i) {
                // The thread number sits in the ten-thousands and the round below it, so a value
                // tells both: thread 3 ends with 31999.
                mine.setNsImageWidth(t * 10000 + i);
                const double read = Url(mine).nsImageWidth();
                // Another thread may have written in between, so the value read can be from any of
                // them and only its sign is certain.
                EXPECT_GE(read, 0.0);
            }
            mine.setNsImageHeight(1.0);
        });
    }
    // The shared values are settled only after every thread has ended, so the joins come before
    // the final checks.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(shared.nsImageHeight(), 1.0);
    // Which thread writes last is open, but its last round is 1999 in any case, so the remainder
    // is the same for all.
    EXPECT_EQ(static_cast<int>(shared.nsImageWidth()) % 10000, 1999);
}
