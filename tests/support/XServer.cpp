// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/XServer.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace
{

// The window ids of one property, in the order xprop prints them:
// "NAME(WINDOW): window id # 0x400006, 0x400010".
QList<WId> windowIds(const QStringList& arguments)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), arguments);
    // A missing program, a run longer than ten seconds, a crash and a non-zero exit all end as an
    // empty list, the same result as an unset property.
    if (!xprop.waitForFinished(10000) || xprop.exitStatus() != QProcess::NormalExit || xprop.exitCode() != 0)
        return {};
    const QString output = QString::fromLatin1(xprop.readAllStandardOutput());
    // An unset property prints a message without a '#', so no mark means no ids. Matching from the
    // mark skips the property name and type.
    const qsizetype mark = output.indexOf(QLatin1Char('#'));
    if (mark < 0)
        return {};
    QList<WId> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    QRegularExpressionMatchIterator it = hex.globalMatch(output, mark);
    while (it.hasNext()) {
        bool ok = false;
        // Base 16 accepts the 0x prefix: "0x400006" becomes 4194310.
        const WId id = it.next().captured(0).toULongLong(&ok, 16);
        if (ok)
            ids.append(id);
    }
    return ids;
}

QString hexId(WId window) { return QStringLiteral("0x") + QString::number(window, 16); }

void run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Blocks until the tool ends, for ten seconds at most. The outcome is dropped, so callers must
    // check the effect themselves.
    process.waitForFinished(10000);
}

} // namespace

namespace XServer
{

QList<WId> stacking() { return windowIds({ QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING") }); }

std::optional<WId> transientFor(WId window)
{
    const QList<WId> ids = windowIds({ QStringLiteral("-id"),
        QStringLiteral("0x") + QString::number(window, 16),
        QStringLiteral("WM_TRANSIENT_FOR") });
    // Needed before constFirst, which must not be called on an empty list.
    if (ids.isEmpty())
        return std::nullopt;
    return ids.constFirst();
}

void activate(WId window)
{
    // With -i wmctrl takes its argument as a numeric window id instead of matching it against
    // titles.
    run(QStringLiteral("wmctrl"), { QStringLiteral("-i"), QStringLiteral("-a"), hexId(window) });
}

void keepScreenShot(const QString& name)
{
    const QString folder = qEnvironmentVariable("LUMVANE_SHOT_DIR");
    if (folder.isEmpty())
        return;
    run(QStringLiteral("import"),
        { QStringLiteral("-window"), QStringLiteral("root"), QDir(folder).filePath(name + QStringLiteral(".png")) });
}

} // namespace XServer
