// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/MAppGroup.h"

#include <QDir>

#include "foundation/identity/KelvoApp.h"
#include "foundation/system/XdgDirs.h"

QString MAppGroup::groupIdentifier()
{
    static const QString value = KelvoApp::teamId() + QStringLiteral(".com.tavelin.pixeno.sharedData");
    return value;
}

QString MAppGroup::containerPath()
{
    static const QString value = [] {
        QString path = XdgDirs::dataHome() + QStringLiteral("/lumvane");
        QDir().mkpath(path);
        return path;
    }();
    return value;
}

Url MAppGroup::containerURL()
{
    static const Url value = Url::fileURLWithPath(containerPath(), true);
    return value;
}

Url MAppGroup::databaseFileURL()
{
    static const Url value = containerURL().appendingPathComponent(QStringLiteral("default.realm"), false);
    return value;
}

QString MAppGroup::modelsDir()
{
    static const QString value = containerPath() + QStringLiteral("/models");
    return value;
}
