// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "download/ZipKit.h"
#include "foundation/system/AppError.h"
#include "support/Sandbox.h"
#include "support/ZipBuilder.h"

namespace
{

// Unpacks archives with ZipKit::unzipItem and checks what is on disk afterwards, for good archives
// and for ones that must be refused. A test prepares its archives inside a Sandbox, mostly through
// ZipBuilder, and then reads files back or examines the error text. The refusal tests get that
// text from unzipError and use entriesBelow to show that the destination is unchanged. The listing
// covers one folder level, includes hidden entries so that leftovers with a leading dot show up,
// and is sorted for comparison with a fixed list.
QStringList entriesBelow(const QString& folder)
{
    QStringList names;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        names.append(info.fileName());
    names.sort();
    return names;
}

// Turns an AppError into its message; other exceptions pass through and fail the test. After a
// success it returns a text that matches none of the expected messages, so an archive accepted by
// mistake is reported as such.
QString unzipError(const QString& archive, const QString& destination)
{
    try {
        ZipKit::unzipItem(archive, destination);
    } catch (const AppError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

// Files, folders and links inside the archive land in the destination; what
// was there stays, a file of the same name is replaced.
TEST(ZipKit, UnpacksBesideExistingFiles)
{
    Sandbox sandbox;
    const QString destination = sandbox.makeDir(QStringLiteral("models"));
    sandbox.writeFile(QStringLiteral("models/keep.txt"), "kept");
    sandbox.writeFile(QStringLiteral("models/model.mlmodel"), "old");
    const QString archive = sandbox.path(QStringLiteral("good.zip"));
    // The entries cover several path forms: sub/dir has no folder entry of its own and must be
    // created for its file, and "./dot//x.txt" has to end up as dot/x.txt.
    ZipBuilder()
        .file(QStringLiteral("model.mlmodel"), QByteArray(100000, 'm'))
        .folder(QStringLiteral("empty/"))
        .file(QStringLiteral("sub/dir/notes.txt"), "notes", true)
        .file(QStringLiteral("./dot//x.txt"), "x")
        .symlink(QStringLiteral("sub/latest"), "dir/notes.txt")
        .write(archive);

    ZipKit::unzipItem(archive, destination);

    EXPECT_EQ(sandbox.readFile(QStringLiteral("models/keep.txt")), "kept");
    EXPECT_EQ(sandbox.readFile(QStringLiteral("models/model.mlmodel")), QByteArray(100000, 'm'));
    EXPECT_EQ(sandbox.readFile(QStringLiteral("models/sub/dir/notes.txt")), "notes");
    EXPECT_EQ(sandbox.readFile(QStringLiteral("models/dot/x.txt")), "x");
    EXPECT_TRUE(QFileInfo(sandbox.path(QStringLiteral("models/empty"))).isDir());
    // The link's text is relative to its own folder, but symLinkTarget() returns an absolute path,
    // hence the comparison with the full sandbox path.
    EXPECT_EQ(QFileInfo(sandbox.path(QStringLiteral("models/sub/latest"))).symLinkTarget(),
        sandbox.path(QStringLiteral("models/sub/dir/notes.txt")));
    // Comparing the complete list also catches stray entries, such as temporary files left at the
    // top level.
    EXPECT_EQ(entriesBelow(destination),
        (QStringList { QStringLiteral("dot"),
            QStringLiteral("empty"),
            QStringLiteral("keep.txt"),
            QStringLiteral("model.mlmodel"),
            QStringLiteral("sub") }));
}

TEST(ZipKit, CreatesAMissingDestination)
{
    Sandbox sandbox;
    const QString archive = sandbox.path(QStringLiteral("a.zip"));
    ZipBuilder().file(QStringLiteral("a.txt"), "a").write(archive);
    // Nothing here creates "container" either, so two folder levels have to be made.
    ZipKit::unzipItem(archive, sandbox.path(QStringLiteral("container/models")));
    EXPECT_EQ(sandbox.readFile(QStringLiteral("container/models/a.txt")), "a");
}

// Entries that would write or point outside the destination fail the whole
// archive before anything is written, inside the destination or outside it.
TEST(ZipKit, RefusesEntriesThatLeaveTheDestination)
{
    struct Case {
        const char* label;
        // Receives the sandbox because the absolute path case needs a real location inside it.
        std::function<void(ZipBuilder&, const Sandbox&)> add;
        const char* reason;
    };
    // In the nested case, "sub/../../outside.txt" goes one level down and two up, ending beside
    // the destination. It does not start with "..", so looking at the beginning of the name is not
    // enough.
    const std::vector<Case> cases = {
        { "parent",
            [](ZipBuilder& z, const Sandbox&) { z.file(QStringLiteral("../outside.txt"), "x"); },
            "leaves the destination folder" },
        { "nested parent",
            [](ZipBuilder& z, const Sandbox&) { z.file(QStringLiteral("sub/../../outside.txt"), "x"); },
            "leaves the destination folder" },
        { "absolute",
            [](ZipBuilder& z, const Sandbox& s) { z.file(s.path(QStringLiteral("outside.txt")), "x"); },
            "has an absolute path" },
        { "absolute link",
            [](ZipBuilder& z, const Sandbox&) { z.symlink(QStringLiteral("etc"), "/etc"); },
            "points outside" },
        { "climbing link",
            [](ZipBuilder& z, const Sandbox&) { z.symlink(QStringLiteral("up"), ".."); },
            "points outside" },
        { "deep climbing link",
            [](ZipBuilder& z, const Sandbox&) { z.symlink(QStringLiteral("a/b/link"), "c/../../../outside.txt"); },
            "points outside" },
        { "link then write through it",
            [](ZipBuilder& z, const Sandbox&) {
                // The link leads to the destination's parent, and the file would then be written
                // through it. The file's name looks harmless by itself, so the expected reason is
                // the one for the link.
                z.symlink(QStringLiteral("out"), "../").file(QStringLiteral("out/outside.txt"), "x");
            },
            "points outside" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new sandbox for each case keeps files of one case from affecting the next.
        Sandbox sandbox;
        const QString destination = sandbox.makeDir(QStringLiteral("models"));
        sandbox.writeFile(QStringLiteral("models/keep.txt"), "kept");
        ZipBuilder builder;
        // A valid entry comes first: if entries were checked only as they were written, first.txt
        // would already be in the destination and the listing below would show it.
        builder.file(QStringLiteral("first.txt"), "first");
        c.add(builder, sandbox);
        const QString archive = sandbox.path(QStringLiteral("bad.zip"));
        builder.write(archive);

        EXPECT_TRUE(unzipError(archive, destination).contains(QLatin1String(c.reason)))
            << unzipError(archive, destination).toStdString();
        EXPECT_EQ(entriesBelow(destination), QStringList { QStringLiteral("keep.txt") });
        // This path lies beside "models", where the parent, absolute and written-through entries
        // would land.
        EXPECT_FALSE(QFileInfo::exists(sandbox.path(QStringLiteral("outside.txt"))));
    }
}

// Damaged archives fail with a message and leave the destination as it was.
TEST(ZipKit, DamagedArchivesChangeNothing)
{
    Sandbox sandbox;
    const QString good = sandbox.path(QStringLiteral("good.zip"));
    const QByteArray payload = QByteArray("0123456789abcdef").repeated(64);
    // first.txt is intact and precedes the damaged entry, so a failure at data.bin must not leave
    // it behind.
    ZipBuilder().file(QStringLiteral("first.txt"), "first").file(QStringLiteral("data.bin"), payload, true).write(good);
    const QByteArray bytes = sandbox.readFile(QStringLiteral("good.zip"));

    QByteArray flipped = bytes;
    // The payload repeats 16 characters, so its byte 100 is '4' (100 = 6 * 16 + 4) and 'X' is a
    // real change. indexOf finds the payload only where it lies in the archive byte for byte.
    flipped[static_cast<qsizetype>(bytes.indexOf(payload) + 100)] = 'X';
    sandbox.writeFile(QStringLiteral("crc.zip"), flipped);
    // A ZIP file keeps its central directory at the end, so the first half alone lacks it.
    sandbox.writeFile(QStringLiteral("truncated.zip"), bytes.left(bytes.size() / 2));
    sandbox.writeFile(QStringLiteral("text.zip"), "this is not an archive");

    struct Case {
        const char* archive;
        const char* message;
    };
    // The first message names the entry, the others the failure to open the archive. missing.zip
    // is not written anywhere above, which covers a path that does not exist.
    for (const Case& c : { Case { "crc.zip", "\"data.bin\" is damaged: CRC error" },
             Case { "truncated.zip", "cannot be opened" },
             Case { "text.zip", "cannot be opened: Not a zip archive" },
             Case { "missing.zip", "cannot be opened" } }) {
        SCOPED_TRACE(c.archive);
        const QString destination = sandbox.makeDir(QStringLiteral("models"));
        sandbox.writeFile(QStringLiteral("models/keep.txt"), "kept");
        const QString message = unzipError(sandbox.path(QString::fromLatin1(c.archive)), destination);
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
        EXPECT_EQ(entriesBelow(destination), QStringList { QStringLiteral("keep.txt") });
    }
}

// A small archive that declares more than a model archive may unpack to, or
// holds more entries, is refused before anything is written.
TEST(ZipKit, RefusesArchivesBeyondTheBounds)
{
    Sandbox sandbox;
    ZipBuilder many;
    // The <= is deliberate: it adds one entry more than the limit, giving the 1001 entries that
    // the message below reports.
    for (int i = 0; i <= ZipKit::maxEntryCount; ++i)
        many.file(QStringLiteral("part%1.bin").arg(i), "x");
    many.write(sandbox.path(QStringLiteral("many.zip")));

    // Four entries that each declare 3.75 GiB (in the local and the central
    // header alike, so the archive is consistent) and hold a few bytes.
    ZipBuilder big;
    for (int i = 0; i < 4; ++i)
        big.file(QStringLiteral("weights%1.bin").arg(i), QByteArray(4096, 'w'));
    big.write(sandbox.path(QStringLiteral("big.zip")));
    QByteArray bytes = sandbox.readFile(QStringLiteral("big.zip"));
    // Overwrites four bytes at a fixed distance from every occurrence of a signature. The
    // replacement has the same length, so later offsets stay valid.
    const auto patch = [&bytes](const QByteArray& signature, qsizetype sizeOffset) {
        // The search resumes after the four signature bytes, so it moves on to the next header.
        // The explicit length of the new value is needed because its leading zero bytes would
        // otherwise end the string.
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4))
            bytes.replace(at + sizeOffset, 4, QByteArray("\x00\x00\x00\xF0", 4));
    };
    // In the ZIP format the uncompressed size is at offset 22 of a local header and at offset 24
    // of a central directory header.
    patch(QByteArray("PK\x03\x04", 4), 22);
    patch(QByteArray("PK\x01\x02", 4), 24);
    sandbox.writeFile(QStringLiteral("big.zip"), bytes);

    struct Case {
        const char* archive;
        const char* message;
    };
    // Only the end of the message is compared, so the text before it may vary with the archive.
    for (const Case& c : { Case { "many.zip", "holds 1001 entries, more than the 1000 a model archive may hold." },
             Case { "big.zip", "unpacks to more than the 1024 MiB a model archive may hold." } }) {
        SCOPED_TRACE(c.archive);
        const QString destination = sandbox.makeDir(QStringLiteral("models"));
        const QString message = unzipError(sandbox.path(QString::fromLatin1(c.archive)), destination);
        EXPECT_TRUE(message.endsWith(QLatin1String(c.message))) << message.toStdString();
        // The folder was created empty and must stay so: not even the entries within the limit may
        // be unpacked first.
        EXPECT_EQ(entriesBelow(destination), QStringList());
    }
}
