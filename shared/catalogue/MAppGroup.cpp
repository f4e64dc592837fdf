// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/MAppGroup.h"

#include <QDir>

#include "foundation/identity/KelvoApp.h"
#include "foundation/system/XdgDirs.h"

// Derives the shared paths from containerPath(), which looks up the data home and asks for the
// folder to be created on each call. Asking for the database URL or the models path therefore has
// that effect too. Only the group identifier is computed once and kept.
QString MAppGroup::groupIdentifier()
{
    static const QString value = KelvoApp::teamId() + QStringLiteral(".com.tavelin.pixeno.sharedData");
    return value;
}

QString MAppGroup::containerPath()
{
    QString path = XdgDirs::dataHome() + QStringLiteral("/lumvane");
    QDir().mkpath(path);
    return path;
}

Url MAppGroup::containerURL() { return Url::fileURLWithPath(containerPath(), true); }

Url MAppGroup::databaseFileURL()
{
    return containerURL().appendingPathComponent(QStringLiteral("default.realm"), false);
}

QString MAppGroup::modelsDir() { return containerPath() + QStringLiteral("/models"); }
