// SPDX-License-Identifier: GPL-3.0-or-later
#include "UTITypes.h"

#include <array>

#include <QMimeDatabase>

namespace
{

// Maps identifier names to MIME type names for file panels and drop targets. The rows sit in three
// constant arrays; table() joins them in a fixed order, and allUTITypes() takes the MIME half of
// that list and drops the QuickTime image row when the local MIME database lacks its type. No
// state is kept between calls, so each result belongs to its caller and no call has to come first.
// These shared names keep the rows and the code that compares or returns them in step.
constexpr char octet[] = "application/octet-stream";
constexpr char plain[] = "text/plain";
constexpr char directory[] = "inode/directory";
constexpr char symlink[] = "inode/symlink";
constexpr char quickTimeImage[] = "image/x-quicktime";

using UTITypes::Entry;

// The size is part of the type and has to follow the rows. Too many rows do not compile, but too
// few leave entries at the end with null pointers, which allUTITypes() would hand out as empty
// names. The outer braces are for std::array, the inner ones for the array inside it.
constexpr std::array<Entry, 36> generalTypes { {
    { "item", octet },
    { "content", octet },
    { "compositeContent", octet },
    { "diskImage", "application/x-raw-disk-image" },
    { "data", octet },
    { "directory", directory },
    { "resolvable", symlink },
    { "symbolicLink", symlink },
    { "executable", "application/x-executable" },
    { "mountPoint", "inode/mount-point" },
    { "aliasFile", symlink },
    { "urlBookmarkData", symlink },
    { "url", "text/x-uri" },
    { "fileURL", "text/x-uri" },
    { "text", plain },
    { "plainText", plain },
    { "utf8PlainText", plain },
    { "utf16ExternalPlainText", plain },
    { "utf16PlainText", plain },
    { "delimitedText", "text/csv" },
    { "commaSeparatedText", "text/csv" },
    { "tabSeparatedText", "text/tab-separated-values" },
    { "utf8TabSeparatedText", "text/tab-separated-values" },
    { "rtf", "application/rtf" },
    { "html", "text/html" },
    { "xml", "application/xml" },
    { "yaml", "application/x-yaml" },
    { "sourceCode", plain },
    { "assemblyLanguageSource", plain },
    { "cSource", "text/x-csrc" },
    { "objectiveCSource", "text/x-objcsrc" },
    { "swiftSource", plain },
    { "cPlusPlusSource", "text/x-c++src" },
    { "objectiveCPlusPlusSource", "text/x-objc++src" },
    { "cHeader", "text/x-chdr" },
    { "cPlusPlusHeader", "text/x-c++hdr" },
} };

// The mapping runs one way only: heif and heic both give image/heif, so an identifier cannot be
// recovered from a MIME name. Rows may share a type freely; FileDialogPanelPresenter drops
// repeated name patterns when it builds its filter.
constexpr std::array<Entry, 39> documentTypes { {
    { "script", plain },
    { "appleScript", plain },
    { "osaScript", octet },
    { "osaScriptBundle", directory },
    { "javaScript", "application/javascript" },
    { "shellScript", "application/x-shellscript" },
    { "perlScript", "application/x-perl" },
    { "pythonScript", "text/x-python" },
    { "rubyScript", "application/x-ruby" },
    { "phpScript", "application/x-php" },
    { "json", "application/json" },
    { "propertyList", octet },
    { "xmlPropertyList", "application/xml" },
    { "binaryPropertyList", octet },
    { "pdf", "application/pdf" },
    { "rtfd", directory },
    { "flatRTFD", octet },
    { "webArchive", octet },
    { "image", octet },
    { "jpeg", "image/jpeg" },
    { "tiff", "image/tiff" },
    { "gif", "image/gif" },
    { "png", "image/png" },
    { "icns", "image/x-icns" },
    { "bmp", "image/bmp" },
    { "ico", "image/vnd.microsoft.icon" },
    { "rawImage", "image/x-dcraw" },
    { "svg", "image/svg+xml" },
    { "livePhoto", octet },
    { "heif", "image/heif" },
    { "heic", "image/heif" },
    { "webP", "image/webp" },
    { "threeDContent", octet },
    { "usd", octet },
    { "usdz", octet },
    { "realityFile", octet },
    { "sceneKitScene", octet },
    { "arReferenceObject", octet },
    { "audiovisualContent", octet },
} };

// The QuickTime image entry is the one the database may lack.
constexpr std::array<Entry, 56> mediaAndOtherTypes { {
    { "movie", octet },
    { "video", octet },
    { "audio", octet },
    { "quickTimeMovie", "video/quicktime" },
    { "com.apple.quicktime-image", quickTimeImage },
    { "mpeg", "video/mpeg" },
    { "mpeg2Video", "video/mpeg" },
    { "mpeg2TransportStream", "video/mp2t" },
    { "mp3", "audio/mpeg" },
    { "mpeg4Movie", "video/mp4" },
    { "mpeg4Audio", "audio/mp4" },
    { "appleProtectedMPEG4Audio", "audio/mp4" },
    { "appleProtectedMPEG4Video", "video/mp4" },
    { "avi", "video/x-msvideo" },
    { "aiff", "audio/x-aiff" },
    { "wav", "audio/x-wav" },
    { "midi", "audio/midi" },
    { "playlist", "audio/x-mpegurl" },
    { "m3uPlaylist", "audio/x-mpegurl" },
    { "folder", directory },
    { "volume", "inode/mount-point" },
    { "package", directory },
    { "bundle", directory },
    { "pluginBundle", directory },
    { "spotlightImporter", directory },
    { "quickLookGenerator", directory },
    { "xpcService", directory },
    { "framework", directory },
    { "application", "application/x-executable" },
    { "applicationBundle", "application/x-desktop" },
    { "applicationExtension", directory },
    { "unixExecutable", "application/x-executable" },
    { "exe", "application/x-ms-dos-executable" },
    { "systemPreferencesPane", directory },
    { "archive", octet },
    { "gzip", "application/gzip" },
    { "bz2", "application/x-bzip" },
    { "zip", "application/zip" },
    { "appleArchive", octet },
    { "spreadsheet", octet },
    { "presentation", octet },
    { "database", octet },
    { "message", "message/rfc822" },
    { "contact", "text/vcard" },
    { "vCard", "text/vcard" },
    { "toDoItem", "text/calendar" },
    { "calendarEvent", "text/calendar" },
    { "emailMessage", "message/rfc822" },
    { "internetLocation", "text/x-uri" },
    { "internetShortcut", "application/x-mswinurl" },
    { "font", octet },
    { "bookmark", symlink },
    { "pkcs12", "application/pkcs12" },
    { "x509Certificate", "application/pkix-cert" },
    { "epub", "application/epub+zip" },
    { "log", "text/x-log" },
} };

// Each array has its own type because its size differs, so N is deduced for every call. An Entry
// is two pointers to string literals; copying one copies no text, and the copy stays valid after
// the list it came from is gone.
template <std::size_t N> void append(QList<Entry>& list, const std::array<Entry, N>& entries)
{
    for (const Entry& entry : entries)
        list.append(entry);
}

} // namespace

namespace UTITypes
{

QStringList folderUTITypes() { return { QString::fromLatin1(directory) }; }

// The order of the appends is the order callers see, in allUTITypes() as well.
QList<Entry> table()
{
    QList<Entry> list;
    // Sized for the whole table at once, 36 + 39 + 56 entries, so the appends below do not
    // reallocate. A further group needs its size added here and its own append.
    list.reserve(generalTypes.size() + documentTypes.size() + mediaAndOtherTypes.size());
    append(list, generalTypes);
    append(list, documentTypes);
    append(list, mediaAndOtherTypes);
    return list;
}

QStringList allUTITypes()
{
    // An unknown name gives an invalid type rather than an error. The database is asked once,
    // before the loop, and about this type alone; the other names are passed on unchecked.
    const bool knowsQuickTimeImage = QMimeDatabase().mimeTypeForName(QString::fromLatin1(quickTimeImage)).isValid();
    QStringList types;
    const QList<Entry> entries = table();
    for (const Entry& entry : entries) {
        // Compares the text of the MIME name, not the identifier, so any row given this type would
        // be left out with it. The test is needed for the count: without it an unknown type would
        // stay in the list.
        if (QLatin1String(entry.mimeType) == QLatin1String(quickTimeImage) && !knowsQuickTimeImage)
            continue;
        types.append(QString::fromLatin1(entry.mimeType));
    }
    return types;
}

} // namespace UTITypes
