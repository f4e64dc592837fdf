// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include <QString>
#include <QUrl>

// A URL value with the text rules the stored data depends on.
//
// File URLs keep a decoded absolute path; a folder ends with "/". Their text
// (absoluteString) is "file://" followed by the path, percent-encoded as the
// platform's file URLs are: every byte outside the path-safe ASCII set
// (letters, digits and !$&'()*+,-./:;=@_~) becomes %XX in upper-case hex.
// Bookmark keys and other stored keys are digests of that text, so it must
// never change.
//
// Other URLs (http, https, mailto...) keep their text as given and expose
// the parsed form through toQUrl().
class Url final
{
public:
    Url() = default;

    // A file URL for an absolute path. When isDirectory is not given, a path
    // that ends in "/" or names an existing folder becomes a folder URL.
    static Url fileURLWithPath(const QString& path, std::optional<bool> isDirectory = std::nullopt);
    // Parses a URL text; file URLs are decoded into their path. Returns an
    // empty URL when the text is not a valid absolute URL.
    static Url fromString(const QString& text);

    bool isEmpty() const { return m_scheme.isEmpty(); }
    bool isFileURL() const { return m_scheme == QLatin1String("file"); }
    QString scheme() const { return m_scheme; }

    // The whole text of the URL.
    QString absoluteString() const;
    // The decoded path without a trailing "/" (except for the root "/").
    QString path() const;
    // True for a folder URL (its path ends with "/").
    bool hasDirectoryPath() const;

    // The last path component, decoded; "/" for the root, "" for an empty path.
    QString lastPathComponent() const;
    // The text after the last "." of the last component; "" when there is
    // none, or when the only "." starts the component.
    QString pathExtension() const;
    Url deletingPathExtension() const;
    Url appendingPathExtension(const QString& ext) const;
    Url deletingLastPathComponent() const;
    // Appends one or more components ("a/b" appends two). A component that
    // ends with "/" makes a folder URL; isDirectory decides otherwise (a
    // file URL asks the file system when it is not given, as the platform does).
    Url appendingPathComponent(const QString& component, std::optional<bool> isDirectory = std::nullopt) const;

    QUrl toQUrl() const;

    // Two side values kept with this URL value and every copy of it: not with
    // the file, and not with a URL built anew from the same text. They take
    // no part in equality. 0 until set; safe to read and set from any thread.
    double nsImageWidth() const;
    void setNsImageWidth(double value);
    double nsImageHeight() const;
    void setNsImageHeight(double value);

    friend bool operator==(const Url& a, const Url& b)
    {
        return a.m_scheme == b.m_scheme && a.m_path == b.m_path && a.m_text == b.m_text;
    }

private:
    struct SideValues {
        std::atomic<double> width { 0.0 };
        std::atomic<double> height { 0.0 };
    };

    Url(QString scheme, QString path, QString text);

    SideValues& sideValues();

    QString m_scheme;
    QString m_path; // file URLs only: decoded, "/" at the end for folders
    QString m_text; // other URLs: the text as given
    std::shared_ptr<SideValues> m_sideValues = std::make_shared<SideValues>();
};

size_t qHash(const Url& url, size_t seed = 0) noexcept;

// URLs order by their last path component alone, in the text's ordinary
// comparison; the folders and the rest of the URL do not count. Two URLs of
// the same file name in different folders are therefore equivalent (neither
// is less) without being equal: sort lists of files by name with it, but
// never key a sorted container (std::map, QMap) by it.
bool operator<(const Url& a, const Url& b);
bool operator>(const Url& a, const Url& b);
bool operator<=(const Url& a, const Url& b);
bool operator>=(const Url& a, const Url& b);
