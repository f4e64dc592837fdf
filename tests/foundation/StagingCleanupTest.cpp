// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/files/StagingCleanup.h"
#include "support/Sandbox.h"

namespace
{

// Sets the modification time of the item itself (a link is not followed).
void makeOld(const QString& path)
{
    const timespec times[2] = { { time(nullptr) - 7200, 0 }, { time(nullptr) - 7200, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Only our own names of the right kind go, once nothing in them changed for
// the given time; links are removed as links, never followed.
TEST(StagingCleanup, RemovesOnlyAbandonedItemsOfOurOwnNames)
{
    Sandbox sandbox;
    const QString folder = sandbox.makeDir(QStringLiteral("f"));
    const QString outside = sandbox.writeFile(QStringLiteral("outside/keep.txt"), "kept");
    struct Item {
        const char* name;
        bool folder;
        bool old;
        bool removedByOutput;
        bool removedByModels;
    };
    const Item items[] = {
        { ".lumvane-0123456789.part", false, true, true, false },
        { ".lumvane-abcdefghij.part", false, false, false, false }, // fresh
        { ".lumvane-ABCDEFGHIJ.part", false, true, false, false }, // not our alphabet
        { ".lumvane-0123.part", false, true, false, false }, // too short
        { ".placing-aB3dE5", false, true, true, false },
        { ".placing-aB3dE5x", false, true, false, false },
        { ".placing-Folder", true, true, false, false }, // a folder, not a file
        { ".unzip-Qw3rTy", true, true, false, true },
        { ".unzip-Fresh1", true, false, false, false },
        { ".unzip-AsFile", false, true, false, false }, // a file, not a folder
        { ".Resr.mlmodelc-x1Y2z3", true, true, false, true },
        { "Resr.mlmodelc", true, true, false, false },
        { "photo.png", false, true, false, false },
    };
    for (const Item& item : items) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(item.name);
        if (item.folder) {
            QDir().mkpath(path);
            QFile inner(path + QStringLiteral("/inner"));
            ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
            inner.close();
            if (item.old)
                makeOld(path + QStringLiteral("/inner"));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        if (item.old)
            makeOld(path);
    }
    // A stale unpacking folder with a link to a file outside, and a link with
    // one of our names: the links go or stay, their targets always stay.
    const QString withLink = folder + QStringLiteral("/.unzip-L1nked");
    QDir().mkpath(withLink);
    ASSERT_TRUE(QFile::link(outside, withLink + QStringLiteral("/link")));
    makeOld(withLink + QStringLiteral("/link"));
    makeOld(withLink);
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/.placing-L1nk00")));
    makeOld(folder + QStringLiteral("/.placing-L1nk00"));
    // A stale folder with something new inside is still in use.
    const QString busy = folder + QStringLiteral("/.unzip-Busy00");
    QDir().mkpath(busy + QStringLiteral("/deep"));
    makeOld(busy + QStringLiteral("/deep"));
    makeOld(busy);
    QFile fresh(busy + QStringLiteral("/deep/new"));
    ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
    fresh.close();

    const QStringList before = entries(folder);
    EXPECT_EQ(StagingCleanup::sweepOutputFolder(folder), 2);
    EXPECT_EQ(StagingCleanup::sweepModelsFolder(folder), 3);
    QStringList expected = before;
    for (const Item& item : items) {
        if (item.removedByOutput || item.removedByModels)
            expected.removeOne(QLatin1String(item.name));
    }
    expected.removeOne(QStringLiteral(".unzip-L1nked"));
    EXPECT_EQ(entries(folder), expected);
    EXPECT_EQ(sandbox.readFile(QStringLiteral("outside/keep.txt")), QByteArray("kept"));

    // A shorter age counts the fresh ones as abandoned too.
    EXPECT_EQ(StagingCleanup::sweepOutputFolder(folder, std::chrono::seconds(-60)), 1);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/.lumvane-abcdefghij.part")));
    EXPECT_EQ(StagingCleanup::sweepOutputFolder(sandbox.path(QStringLiteral("missing"))), 0);
}

// The names of downloads and installs: a download's part file in the models
// folder and in the Downloads folder, a model's install folder, and an
// update's part file in the Downloads folder; each sweep takes only its own.
TEST(StagingCleanup, RemovesAbandonedDownloadAndInstallItems)
{
    Sandbox sandbox;
    struct Item {
        const char* name;
        bool folder;
        bool old;
        bool removedFromModels;
        bool removedFromDownloads;
    };
    const Item items[] = {
        { ".download-3fa9c01b2d.part", false, true, true, true },
        { ".download-0.part", false, true, true, true },
        { ".download-ffffffffffffffff0.part", false, true, false, false }, // too long
        { ".download-3FA9.part", false, true, false, false }, // not lower-case hex
        { ".download-3fa9.part", false, false, false, false }, // fresh
        { ".download-dir.part", true, true, false, false }, // a folder
        { ".u2net.unzip-Ab12Cd", true, true, true, false },
        { ".u2net.unzip-Fresh1", true, false, false, false },
        { ".Lumvane-9.9.tar.gz.k3x9abcdef.part", false, true, false, true },
        { ".Lumvane-9.9.tar.gz.k3x9abcdef.part.keep", false, true, false, false },
        { "Lumvane-9.9.tar.gz", false, true, false, false },
        { "u2net.mlmodelc", true, true, false, false },
    };
    for (const char* where : { "models", "Downloads" }) {
        SCOPED_TRACE(where);
        const bool models = QLatin1String(where) == QLatin1String("models");
        const QString folder = sandbox.makeDir(QLatin1String(where));
        for (const Item& item : items) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(item.name);
            QString file = path;
            if (item.folder) {
                QDir().mkpath(path);
                file += QStringLiteral("/inner");
            }
            QFile made(file);
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
            made.close();
            if (item.old) {
                makeOld(file);
                makeOld(path);
            }
        }
        QStringList expected = entries(folder);
        int removed = 0;
        for (const Item& item : items) {
            if (models ? item.removedFromModels : item.removedFromDownloads) {
                expected.removeOne(QLatin1String(item.name));
                ++removed;
            }
        }
        EXPECT_EQ(
            models ? StagingCleanup::sweepModelsFolder(folder) : StagingCleanup::sweepDownloadsFolder(folder), removed);
        EXPECT_EQ(entries(folder), expected);
    }
}
