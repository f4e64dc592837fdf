// SPDX-License-Identifier: GPL-3.0-or-later
#include "Url.h"

#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace
{

// The characters a file URL keeps as they are: letters, digits and these.
bool isPathSafe(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also finds the terminating NUL of the string it searches, so without the first test a
    // NUL byte would pass as safe and enter the URL text unencoded.
    return c != '\0' && std::strchr("!$&'()*+,-./:;=@_~", c) != nullptr;
}

// Works on UTF-8 bytes, so a character outside ASCII becomes one group per byte: "é" (C3 A9) gives
// "%C3%A9". "%" is not in the safe set and becomes "%25", so a path holding "%20" literally is not
// read back as a space.
QString encodePath(const QString& path)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = path.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (isPathSafe(c)) {
            out += QLatin1Char(c);
        } else {
            // Where char is signed, a byte such as C3 is negative and its shifted value would
            // index before the table; as unsigned it gives 12 and 3, "C" and "3".
            const auto b = static_cast<unsigned char>(c);
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0x0F]);
        }
    }
    return out;
}

// Removes one slash at most, and the size test keeps the root "/" from becoming empty.
QString stripTrailingSlash(const QString& path)
{
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

} // namespace

Url::Url(QString scheme, QString path, QString text)
    : m_scheme(std::move(scheme))
    , m_path(std::move(path))
    , m_text(std::move(text))
{
}

Url Url::fileURLWithPath(const QString& path, std::optional<bool> isDirectory)
{
    QString absolute = path;
    // A relative path is fixed to the working folder of this moment; a later change of that folder
    // does not move the URL.
    if (!absolute.startsWith(QLatin1Char('/')))
        absolute = QDir::currentPath() + QLatin1Char('/') + absolute;
    // The file system is asked only when no flag is given and the path has no trailing "/". A
    // given flag outranks the spelling: "/a/b/" with false is stored as "/a/b".
    const bool directory
        = isDirectory ? *isDirectory : (absolute.endsWith(QLatin1Char('/')) || QFileInfo(absolute).isDir());
    if (directory && !absolute.endsWith(QLatin1Char('/')))
        absolute += QLatin1Char('/');
    if (!directory)
        absolute = stripTrailingSlash(absolute);
    return Url(QStringLiteral("file"), absolute, {});
}

Url Url::fromString(const QString& text)
{
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return {};
    if (parsed.scheme() == QLatin1String("file")) {
        // Only the path is stored, so another host would be lost without notice; such a text gives
        // the empty URL instead.
        if (!parsed.host().isEmpty() && parsed.host() != QLatin1String("localhost"))
            return {};
        const QString decoded = parsed.path(QUrl::FullyDecoded);
        if (!decoded.startsWith(QLatin1Char('/')))
            return {};
        return Url(QStringLiteral("file"), decoded, {});
    }
    return Url(parsed.scheme(), {}, text);
}

QString Url::absoluteString() const
{
    if (isFileURL())
        return QStringLiteral("file://") + encodePath(m_path);
    return m_text;
}

QString Url::path() const
{
    if (isFileURL())
        return stripTrailingSlash(m_path);
    return QUrl(m_text).path(QUrl::FullyDecoded);
}

bool Url::hasDirectoryPath() const
{
    if (isFileURL())
        return m_path.endsWith(QLatin1Char('/'));
    return QUrl(m_text).path().endsWith(QLatin1Char('/'));
}

QString Url::lastPathComponent() const
{
    QString p = path();
    if (p.isEmpty() || p == QLatin1String("/"))
        return p;
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole path.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString Url::pathExtension() const
{
    const QString name = lastPathComponent();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers no dot (-1), a leading dot (".profile", 0) and a final dot ("name."). "a.tar.gz" has
    // its last dot at 5 and gives "gz".
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot + 1);
}

Url Url::deletingPathExtension() const
{
    const QString ext = pathExtension();
    if (ext.isEmpty() || !isFileURL())
        return *this;
    const bool folder = hasDirectoryPath();
    QString p = path();
    // path() has no trailing slash, so the chop meets the extension: "/a/b.app/" loses 4
    // characters of "/a/b.app", and the folder slash is put back after.
    p.chop(ext.size() + 1);
    return Url(m_scheme, folder ? p + QLatin1Char('/') : p, {});
}

Url Url::appendingPathExtension(const QString& ext) const
{
    if (!isFileURL() || ext.isEmpty() || path() == QLatin1String("/"))
        return *this;
    const bool folder = hasDirectoryPath();
    const QString p = path() + QLatin1Char('.') + ext;
    return Url(m_scheme, folder ? p + QLatin1Char('/') : p, {});
}

Url Url::deletingLastPathComponent() const
{
    if (!isFileURL())
        return *this;
    const QString p = path();
    // The root's parent is "/../", not the root itself, and the parent of that is "/" again. A
    // loop that climbs until the URL stops changing would never end; test for the root instead.
    if (p == QLatin1String("/"))
        return Url(m_scheme, QStringLiteral("/../"), {});
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // The slash is kept so that the result is a folder URL: "/a/b" and "/a/b/" both give "/a/".
    return Url(m_scheme, p.left(slash + 1), {});
}

Url Url::appendingPathComponent(const QString& component, std::optional<bool> isDirectory) const
{
    if (!isFileURL())
        return *this;
    QString base = m_path;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QString joined = base + component;
    if (isDirectory.has_value()) {
        joined = stripTrailingSlash(joined);
        return fileURLWithPath(joined, *isDirectory);
    }
    return fileURLWithPath(joined);
}

QUrl Url::toQUrl() const
{
    // Takes m_path rather than path(), so a folder's trailing "/" is passed on.
    if (isFileURL())
        return QUrl::fromLocalFile(m_path);
    return QUrl(m_text);
}

double Url::nsImageWidth() const { return m_sideValues ? m_sideValues->width.load() : 0.0; }

void Url::setNsImageWidth(double value) { sideValues().width.store(value); }

double Url::nsImageHeight() const { return m_sideValues ? m_sideValues->height.load() : 0.0; }

void Url::setNsImageHeight(double value) { sideValues().height.store(value); }

Url::SideValues& Url::sideValues()
{
    // A moved-from URL has lost its values; it starts afresh.
    if (!m_sideValues)
        m_sideValues = std::make_shared<SideValues>();
    return *m_sideValues;
}

// Equal URLs have equal texts and therefore equal hashes; the side values stay out, as they do in
// equality.
size_t qHash(const Url& url, size_t seed) noexcept { return qHash(url.absoluteString(), seed); }
