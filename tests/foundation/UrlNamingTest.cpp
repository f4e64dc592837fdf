// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "foundation/url/Url.h"
#include "foundation/text/UrlNaming.h"

namespace
{

// Turns the text into a std::string, which compares by content with the char literals of the
// tables and prints legibly when a check fails.
std::string text(const QString& s) { return s.toStdString(); }

// A text that cannot be parsed gives an empty Url and no error, so a mistyped row would go on with
// an empty value unless the test checks for it.
Url url(const char* text) { return Url::fromString(QString::fromUtf8(text)); }

} // namespace

TEST(UrlNaming, RenameByAddUUIDInsertsTheSuffixBeforeTheExtension)
{
    struct Case {
        const char* url;
        const char* renamed;
    };
    // The suffix is joined with "_" to the name without its extension, and a "." always follows,
    // even with no extension: "cat" becomes "cat_k3x9.". A folder URL keeps its "/" and gets
    // "_k3x9." as a new last component. The tar pair is matched in any case but needs a name
    // before it, so ".tar.gz" splits at ".gz" only, and "guitar.gz" has no ".tar" at all.
    const Case cases[] = {
        { "file:///out/cat.png", "file:///out/cat_k3x9.png" },
        { "file:///out/a.b.png", "file:///out/a.b_k3x9.png" },
        { "file:///out/cat_xy.png", "file:///out/cat_xy_k3x9.png" },
        { "file:///out/cat", "file:///out/cat_k3x9." },
        { "file:///out/dir/", "file:///out/dir/_k3x9." },
        { "file:///out/Photo.JPG", "file:///out/Photo_k3x9.JPG" },
        { "file:///out/.hidden", "file:///out/.hidden_k3x9." },
        { "file:///out/my%20pic%C3%A4.tif", "file:///out/my%20pic%C3%A4_k3x9.tif" },
        // An extension a URL text cannot hold as it is still gives the name.
        { "file:///out/odd.p%20g", "file:///out/odd_k3x9.p%20g" },
        { "https://example.com/img/cat.png", "https://example.com/img/cat_k3x9.png" },
        // A compressed tar archive keeps both extensions together.
        { "file:///dl/Lumvane-9.9.tar.gz", "file:///dl/Lumvane-9.9_k3x9.tar.gz" },
        { "file:///dl/Lumvane-9.9.TAR.XZ", "file:///dl/Lumvane-9.9_k3x9.TAR.XZ" },
        { "file:///dl/a.tar.zst", "file:///dl/a_k3x9.tar.zst" },
        { "file:///dl/a.tar", "file:///dl/a_k3x9.tar" },
        { "file:///dl/.tar.gz", "file:///dl/.tar_k3x9.gz" },
        { "file:///dl/guitar.gz", "file:///dl/guitar_k3x9.gz" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const Url source = url(c.url);
        ASSERT_FALSE(source.isEmpty());
        // A fixed suffix makes the result predictable. The whole URL text is compared, so a change
        // in the escapes would show as well.
        EXPECT_EQ(text(UrlExt::renameByAddUUID(source, QStringLiteral("k3x9")).absoluteString()), c.renamed);
    }
}

TEST(UrlNaming, NamesAndDisplayTexts)
{
    struct Case {
        const char* url;
        const char* fileName;
        const char* fileNameNoExt;
        const char* displayName;
        const char* goFilePath;
    };
    // For a file URL goFilePath gives the path as it stands in the URL, with its escapes and a
    // folder's trailing "/"; for a web URL it gives the whole text. The display name decodes the
    // already decoded file name again: "100%2541.png" is the file "100%41.png", and %41 then turns
    // into "A".
    const Case cases[] = {
        { "file:///out/a.b.png", "a.b.png", "a.b", "a.b.png", "/out/a.b.png" },
        { "file:///out/my%20cat.png", "my cat.png", "my cat", "my cat.png", "/out/my%20cat.png" },
        // A name that itself holds an escape is decoded once more...
        { "file:///out/100%2541.png", "100%41.png", "100%41", "100A.png", "/out/100%2541.png" },
        // ...and a "%" that starts no escape gives no display name.
        { "file:///out/100%25.png", "100%.png", "100%", "", "/out/100%25.png" },
        { "file:///out/dir/", "dir", "dir", "dir", "/out/dir/" },
        { "file:///out/.hidden", ".hidden", ".hidden", ".hidden", "/out/.hidden" },
        { "https://example.com/a.png", "a.png", "a", "a.png", "https://example.com/a.png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const Url u = url(c.url);
        EXPECT_EQ(text(UrlExt::fileName(u)), c.fileName);
        EXPECT_EQ(text(UrlExt::fileNameNoExt(u)), c.fileNameNoExt);
        EXPECT_EQ(text(UrlExt::displayName(u)), c.displayName);
        EXPECT_EQ(text(UrlExt::goFilePath(u)), c.goFilePath);
    }
}

TEST(UrlNaming, FriendlyFolderPathShortensTheHomeFolder)
{
    struct Case {
        const char* home;
        const char* url;
        const char* friendly;
    };
    // The home folder has to match on whole components, so "someone2" and "/root2" stay as they
    // are, and something must lie below it: the home folder itself is not shortened. A shortened
    // path loses its trailing "/", an unshortened one keeps it. Home is compared in decoded form
    // ("/home/some one" matches "some%20one"), while the rest keeps its escapes. With "/" as home
    // nothing is shortened.
    const Case cases[] = {
        { "/home/someone", "file:///home/someone/Pictures/Out/", "~/Pictures/Out" },
        { "/home/someone", "file:///home/someone/Out/", "~/Out" },
        { "/home/someone/", "file:///home/someone/Out/", "~/Out" },
        { "/home/someone", "file:///home/someone/", "/home/someone/" },
        { "/home/someone", "file:///home/someone/My%20Out/", "~/My%20Out" },
        { "/home/someone", "file:///home/someone2/Out/", "/home/someone2/Out/" },
        { "/home/someone", "file:///home/other/Out/", "/home/other/Out/" },
        { "/home/someone", "file:///media/Disk/Out/", "/media/Disk/Out/" },
        { "/home/someone", "file:///homework/a/b/", "/homework/a/b/" },
        { "/home/someone", "https://example.com/home/someone/b", "https://example.com/home/someone/b" },
        { "/root", "file:///root/Out/", "~/Out" },
        { "/root", "file:///root2/Out/", "/root2/Out/" },
        { "/home/some one", "file:///home/some%20one/Out/", "~/Out" },
        { "/", "file:///Out/", "/Out/" },
    };
    // HOME belongs to the whole process, so it is put back for the tests that run later. The loop
    // uses EXPECT and not ASSERT, since an early return would skip that step.
    const QByteArray savedHome = qgetenv("HOME");
    for (const Case& c : cases) {
        // The home folder is part of the trace because the same URL appears with different homes.
        SCOPED_TRACE(std::string(c.home) + ": " + c.url);
        // Set anew for every row before the call, so the code under test must read the home folder
        // each time and not keep an earlier one.
        qputenv("HOME", c.home);
        EXPECT_EQ(text(UrlExt::friendlyFolderPath(url(c.url))), c.friendly);
    }
    qputenv("HOME", savedHome);
}
