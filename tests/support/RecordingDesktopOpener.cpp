// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingDesktopOpener.h"

#include <cstdio>

// Each request is appended to a list of its own kind and answered with the shared m_result, so one
// setResult() call governs all of them. The announcing variant replaces only the relaunch and
// inherits the rest.
bool RecordingDesktopOpener::openUrl(const QUrl& url)
{
    m_opened.append(url);
    return m_result;
}

bool RecordingDesktopOpener::showItems(const QList<QUrl>& items)
{
    m_shownItems.push_back(items);
    return m_result;
}

bool RecordingDesktopOpener::showFolder(const QUrl& folder)
{
    m_shownFolders.append(folder);
    return m_result;
}

bool RecordingDesktopOpener::launchApplication(const QString& desktopFile, const QStringList& arguments)
{
    m_launches.push_back({ desktopFile, arguments });
    return m_result;
}

bool RecordingDesktopOpener::launchNewInstance(const QStringList& arguments)
{
    m_newInstances.push_back(arguments);
    return m_result;
}

bool RecordingDesktopOpener::untouched() const
{
    return m_opened.isEmpty() && m_shownItems.empty() && m_shownFolders.isEmpty() && m_launches.empty()
        && m_newInstances.empty();
}

bool AnnouncingDesktopOpener::launchNewInstance(const QStringList& arguments)
{
    // The arguments "a" and "b" print as [a|b], an empty list as []. The temporary byte array
    // lives until fputs returns.
    std::fputs(
        (QStringLiteral("new instance requested with [") + arguments.join(QLatin1Char('|')) + QStringLiteral("]\n"))
            .toUtf8()
            .constData(),
        stderr);
    // The base method is not called, so newInstances() stays 0 and setResult() has no effect on
    // this answer.
    return true;
}
