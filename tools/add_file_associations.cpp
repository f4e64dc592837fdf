// SPDX-License-Identifier: GPL-3.0-or-later
// add_file_associations LIST ENTRY...
//
// Offers each installed desktop entry under "Open With" for its types
// (X-FileManagerIntegration-MimeType, else MimeType) without making it any
// type's default: adds its id to the [Added Associations] of the
// association list LIST (an applications folder's mimeapps.list), after
// every application that opens the type now; a type nothing else opens is
// left alone. The rest of LIST keeps its lines. Run by the install.
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "foundation/system/DesktopEntry.h"
#include "foundation/files/FileManagerIntegration.h"
#include "foundation/files/MimeAppsListFile.h"
#include "foundation/files/MimeAssociations.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2) {
        std::fputs("usage: add_file_associations LIST ENTRY...\n", stderr);
        return 2;
    }
    const QString& listPath = arguments.front();
    QString text;
    QFile current(listPath);
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(listPath));
            return 1;
        }
        text = QString::fromUtf8(current.readAll());
    }
    MimeAppsListFile list(text);
    const QString group = QStringLiteral("Added Associations");
    QStringList ours;
    for (const QString& path : arguments.mid(1))
        ours << QFileInfo(path).fileName();
    for (const QString& path : arguments.mid(1)) {
        const auto entry = DesktopEntry::load(path);
        if (!entry) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        QString types = entry->value(QLatin1String(FileManagerIntegration::mimeTypesKey));
        if (types.isEmpty())
            types = entry->value(QStringLiteral("MimeType"));
        const QString id = QFileInfo(path).fileName();
        const QStringList typeList = types.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& type : typeList) {
            const QString value = list.value(group, type).value_or(QString());
            QStringList ids = MimeAppsListFile::ids(value);
            if (ids.contains(id))
                continue;
            const QStringList handlers = MimeAssociations::handlers(type, ours);
            if (handlers.isEmpty())
                continue;
            for (const QString& handler : handlers) {
                if (!ids.contains(handler))
                    ids << handler;
            }
            ids << id;
            list.setValue(group, type, ids.join(QLatin1Char(';')) + QLatin1Char(';'));
        }
    }
    if (list.text() == text)
        return 0;
    QSaveFile file(listPath);
    const QByteArray bytes = list.text().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(listPath));
        return 1;
    }
    return 0;
}
