// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/files/DeleteFileIfExists.h"
#include "foundation/system/AppError.h"
#include "support/Sandbox.h"

// Files, folder trees and links go; a link's target stays; nothing there is
// no failure.
TEST(DeleteFileIfExists, RemovesWhatIsThere)
{
    Sandbox sandbox;
    sandbox.writeFile(QStringLiteral("file.txt"), "x");
    sandbox.writeFile(QStringLiteral("tree/a/b.txt"), "x");
    sandbox.writeFile(QStringLiteral("target/kept.txt"), "kept");
    // The link leads to a folder with a file in it, so a removal that followed links would take
    // kept.txt along, which the last check would notice.
    QFile::link(sandbox.path(QStringLiteral("target")), sandbox.path(QStringLiteral("link")));
    QFile::link(sandbox.path(QStringLiteral("gone")), sandbox.path(QStringLiteral("dangling")));

    for (const char* name : { "file.txt", "tree", "link", "dangling", "nothing-here" }) {
        SCOPED_TRACE(name);
        const QString path = sandbox.path(QString::fromLatin1(name));
        EXPECT_NO_THROW(deleteFileIfExists(path));
        // exists() follows links and is false for a dangling one even while the link is still
        // there, so isSymLink() has to be asked as well.
        EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink());
    }
    EXPECT_EQ(sandbox.readFile(QStringLiteral("target/kept.txt")), "kept");
}

TEST(DeleteFileIfExists, PassesAFailureOn)
{
    Sandbox sandbox;
    // A name of 300 characters is over the 255 bytes that common Linux file systems allow, so the
    // removal fails with an error other than "not found".
    const QString path = sandbox.path(QString(300, QLatin1Char('n')));
    try {
        deleteFileIfExists(path);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.message().startsWith(path + QStringLiteral(" cannot be removed: "))) << error.what();
    }
}
