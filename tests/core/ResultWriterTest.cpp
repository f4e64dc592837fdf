// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "settings/AppText.h"
#include "foundation/image/Image.h"
#include "foundation/system/StringError.h"
#include "pipeline/ResultWriter.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"

namespace
{

class ResultWriterTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        m_sandbox.makeDir(QStringLiteral("out"));
    }

    // Every entry of the folder, hidden ones included, sorted.
    QStringList entries(const QString& folder) const
    {
        return QDir(m_sandbox.path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The message write() throws; "(none)" when it writes.
    // The row's message for a write the file system refused with error.
    static QString refusedWrite(const Url& url, int error)
    {
        return AppText::textFailToWriteResultTo() + u' ' + url.absoluteString() + QStringLiteral(": ")
            + QString::fromLocal8Bit(std::error_code(error, std::generic_category()).message());
    }

    static QString writeError(const Image& image, const Url& url)
    {
        try {
            ResultWriter::write(image, url, url, QStringLiteral("uid"));
        } catch (const StringError& error) {
            return error.text();
        }
        return QStringLiteral("(none)");
    }

    const Image m_image { TestImages::gradient(21, 13, 3) };
    const Url m_source = Url::fileURLWithPath(QStringLiteral("/photos/source.jpg"));
};

// The written name's extension, in any case, picks the encoder; anything the
// image layer does not know becomes PNG. Nothing but the result is left in
// the folder.
TEST_F(ResultWriterTest, WritesTheFormatTheExtensionNames)
{
    struct Case {
        const char* name;
        int offset;
        QByteArray magic;
    };
    const std::vector<Case> cases = {
        { "r.AVIF", 4, "ftypavif" },
        { "r.avif", 4, "ftypavif" },
        { "r.webp", 8, "WEBP" },
        { "r.WebP", 8, "WEBP" },
        { "r.jpg", 0, "\xFF\xD8\xFF" },
        { "r.JPEG", 0, "\xFF\xD8\xFF" },
        { "r.png", 0, "\x89PNG" },
        { "r.tiff", 0, QByteArray("II*\0", 4) },
        { "r.tif", 0, QByteArray("II*\0", 4) },
        { "r.bmp", 0, "BM" },
        { "r.xyz", 0, "\x89PNG" },
        { "r", 0, "\x89PNG" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Url url = m_sandbox.url(QStringLiteral("out/") + QString::fromLatin1(c.name));
        EXPECT_EQ(ResultWriter::write(m_image, url, m_source, QStringLiteral("uid")), url);
        const QByteArray data = m_sandbox.readFile(QStringLiteral("out/") + QString::fromLatin1(c.name));
        EXPECT_EQ(data.mid(c.offset, c.magic.size()), c.magic);
        if (c.offset == 8) {
            EXPECT_EQ(data.left(4), QByteArray("RIFF"));
        }
        EXPECT_EQ(entries(QStringLiteral("out")), QStringList { QString::fromLatin1(c.name) });
        EXPECT_EQ(loggedLines().last(), QStringLiteral("[Info] 💛 Success write result to ") + url.absoluteString());
        m_sandbox.remove(QStringLiteral("out/") + QString::fromLatin1(c.name));
    }
    // The lossless types hold the image itself.
    const Url png = m_sandbox.url(QStringLiteral("out/check.png"));
    ResultWriter::write(m_image, png, m_source, QStringLiteral("uid"));
    EXPECT_TRUE(imagesMatch(Image::contentsOf(png)->pixels(), m_image.pixels()));
}

// A taken name is never replaced: each further result of the same name gets
// a suffix of its own, and every taken name is logged.
TEST_F(ResultWriterTest, TakenNamesGetDistinctSuffixes)
{
    m_sandbox.writeFile(QStringLiteral("out/r.png"), "older file");
    const Url url = m_sandbox.url(QStringLiteral("out/r.png"));
    QStringList written;
    for (int i = 0; i < 3; ++i)
        written << ResultWriter::write(m_image, url, m_source, QStringLiteral("abc")).lastPathComponent();

    EXPECT_EQ(written,
        QStringList({ QStringLiteral("r_abc.png"), QStringLiteral("r_abc_2.png"), QStringLiteral("r_abc_3.png") }));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("out/r.png")), QByteArray("older file"));
    EXPECT_EQ(entries(QStringLiteral("out")).size(), 4);
    const QString taken = QStringLiteral("[Warn] File already exist ");
    EXPECT_EQ(loggedLines().filter(taken),
        QStringList({ taken + url.absoluteString(),
            taken + url.absoluteString(),
            taken + m_sandbox.url(QStringLiteral("out/r_abc.png")).absoluteString(),
            taken + url.absoluteString(),
            taken + m_sandbox.url(QStringLiteral("out/r_abc.png")).absoluteString(),
            taken + m_sandbox.url(QStringLiteral("out/r_abc_2.png")).absoluteString() }));
}

// A result that cannot be written leaves nothing behind, keeps a file of the
// same name as it was, and says where it failed: a folder that cannot be
// made (a path below a regular file), an image the encoder refuses, and a
// read-only folder (which root could write to anyway).
TEST_F(ResultWriterTest, FailureLeavesNothingBehind)
{
    m_sandbox.writeFile(QStringLiteral("plain"), "a file");
    const Url belowFile = m_sandbox.url(QStringLiteral("plain/r.png"));
    EXPECT_EQ(writeError(m_image, belowFile), refusedWrite(belowFile, ENOTDIR));

    m_sandbox.writeFile(QStringLiteral("out/r.avif"), "older file");
    const Url refused = m_sandbox.url(QStringLiteral("out/r.avif"));
    EXPECT_EQ(writeError(Image(), refused),
        AppText::textFailToWriteResultTo() + u' ' + m_sandbox.url(QStringLiteral("out/r_uid.avif")).absoluteString());
    EXPECT_EQ(entries(QStringLiteral("out")), QStringList { QStringLiteral("r.avif") });
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("out/r.avif")), QByteArray("older file"));

    if (geteuid() != 0) {
        const QString folder = m_sandbox.makeDir(QStringLiteral("locked"));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        const Url locked = m_sandbox.url(QStringLiteral("locked/r.webp"));
        EXPECT_EQ(writeError(m_image, locked), refusedWrite(locked, EACCES));
        EXPECT_TRUE(entries(QStringLiteral("locked")).isEmpty());
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// PNG and JPEG results stream to the disk as they are encoded: a disk that
// fills up part way (here a file size limit) fails the write with the file
// system's reason, and the part written is removed.
TEST_F(ResultWriterTest, ADiskThatFillsUpLeavesNothingBehind)
{
    const Image large(TestImages::noise(1200, 900, 3));
    struct sigaction ignore {
    };
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {
    };
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small { rlim_t(256) * 1024, limit.rlim_max };
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    for (const QString& name : { QStringLiteral("out/r.png"), QStringLiteral("out/r.jpg") }) {
        SCOPED_TRACE(name.toStdString());
        const Url url = m_sandbox.url(name);
        EXPECT_EQ(writeError(large, url), refusedWrite(url, EFBIG));
        EXPECT_TRUE(entries(QStringLiteral("out")).isEmpty());
    }
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(writeError(large, m_sandbox.url(QStringLiteral("out/r.png"))), QStringLiteral("(none)"));
}

// A write into a folder first removes the staging files that writes killed
// in the middle left there, once they are old enough to be abandoned: not a
// fresh one (another process may be writing it), not a name that only looks
// like one, and never what a link of such a name points to.
TEST_F(ResultWriterTest, AbandonedStagingFilesAreSweptBeforeAWrite)
{
    const auto age = [this](const QString& relative) {
        const timespec times[2] = { { time(nullptr) - 7200, 0 }, { time(nullptr) - 7200, 0 } };
        ASSERT_EQ(
            ::utimensat(AT_FDCWD, QFile::encodeName(m_sandbox.path(relative)).constData(), times, AT_SYMLINK_NOFOLLOW),
            0);
    };
    m_sandbox.writeFile(QStringLiteral("out/.lumvane-0a1b2c3d4e.part"), QByteArray(5000, 'p'));
    m_sandbox.writeFile(QStringLiteral("out/.placing-Ab12Cd"), "copy");
    m_sandbox.writeFile(QStringLiteral("out/.lumvane-freshfresh.part"), "being written");
    m_sandbox.writeFile(QStringLiteral("out/.lumvane-notes.part"), "the user's");
    m_sandbox.writeFile(QStringLiteral("elsewhere.txt"), "kept");
    ASSERT_TRUE(QFile::link(
        m_sandbox.path(QStringLiteral("elsewhere.txt")), m_sandbox.path(QStringLiteral("out/.placing-Zz99Zz"))));
    for (const char* name : { "out/.lumvane-0a1b2c3d4e.part",
             "out/.placing-Ab12Cd",
             "out/.lumvane-notes.part",
             "out/.placing-Zz99Zz",
             "elsewhere.txt" })
        age(QString::fromLatin1(name));

    ResultWriter::write(m_image, m_sandbox.url(QStringLiteral("out/r.png")), m_source, QStringLiteral("uid"));

    EXPECT_EQ(entries(QStringLiteral("out")),
        (QStringList { QStringLiteral(".lumvane-freshfresh.part"),
            QStringLiteral(".lumvane-notes.part"),
            QStringLiteral(".placing-Zz99Zz"),
            QStringLiteral("r.png") }));
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("elsewhere.txt")), QByteArray("kept"));
}

} // namespace
