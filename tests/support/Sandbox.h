// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "foundation/url/Url.h"

// A temporary folder for one test, removed with it. Every path helper refuses
// to step outside the folder, so a faulty test cannot touch other files.
class Sandbox final
{
public:
    Sandbox();

    QString root() const;
    // The absolute path of a relative path inside the sandbox; aborts the
    // test program on a path that leaves it.
    QString path(const QString& relative) const;
    Url url(const QString& relative) const;

    QString makeDir(const QString& relative) const;
    QString writeFile(const QString& relative, const QByteArray& content) const;
    QByteArray readFile(const QString& relative) const;
    // Removes a file or folder inside the sandbox.
    void remove(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};
