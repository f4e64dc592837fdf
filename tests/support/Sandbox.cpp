// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Creates a uniquely named temporary folder and sends every file operation through path(), which
// turns a relative name into a checked absolute one. Setup failures end the test program through
// qFatal, so callers need not check the returned paths.
Sandbox::Sandbox()
    : m_dir(QDir::tempPath() + QStringLiteral("/lumvane-test-XXXXXX"))
{
    if (!m_dir.isValid())
        qFatal("cannot create the test sandbox");
}

// Canonical, so that a temporary folder reached through a symbolic link has one spelling.
QString Sandbox::root() const { return QFileInfo(m_dir.path()).canonicalFilePath(); }

QString Sandbox::path(const QString& relative) const
{
    // Cleaning resolves ".." before the check: "a/../b" becomes root/b and passes. The slash in
    // the prefix matters: with the root /tmp/s, "../s2" gives /tmp/s2, which starts with /tmp/s
    // but not with /tmp/s/.
    const QString clean = QDir::cleanPath(root() + QLatin1Char('/') + relative);
    if (clean != root() && !clean.startsWith(root() + QLatin1Char('/')))
        qFatal("test path leaves the sandbox: %s", qPrintable(relative));
    return clean;
}

Url Sandbox::url(const QString& relative) const { return Url::fileURLWithPath(path(relative)); }

QString Sandbox::makeDir(const QString& relative) const
{
    const QString p = path(relative);
    QDir().mkpath(p);
    return p;
}

QString Sandbox::writeFile(const QString& relative, const QByteArray& content) const
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile file(p);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write test file %s", qPrintable(p));
    return p;
}

QByteArray Sandbox::readFile(const QString& relative) const
{
    QFile file(path(relative));
    // A file that cannot be opened reads as empty, just like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Sandbox::remove(const QString& relative) const
{
    const QString p = path(relative);
    // Both "" and "." resolve to the root.
    if (p == root())
        qFatal("refusing to remove the sandbox root");
    if (QFileInfo(p).isDir())
        QDir(p).removeRecursively();
    else
        QFile::remove(p);
}
