// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "foundation/system/DesktopOpener.h"

// Records every request instead of reaching the desktop, and answers each
// with the result set (true unless set).
class RecordingDesktopOpener : public DesktopOpener
{
public:
    struct Launch {
        QString desktopFile;
        QStringList arguments;
    };

    bool openUrl(const QUrl& url) override;
    bool showItems(const QList<QUrl>& items) override;
    bool showFolder(const QUrl& folder) override;
    bool launchApplication(const QString& desktopFile, const QStringList& arguments) override;
    bool launchNewInstance(const QStringList& arguments) override;

    const QList<QUrl>& opened() const { return m_opened; }
    const std::vector<QList<QUrl>>& shownItems() const { return m_shownItems; }
    const QList<QUrl>& shownFolders() const { return m_shownFolders; }
    const std::vector<Launch>& launches() const { return m_launches; }
    int newInstances() const { return static_cast<int>(m_newInstances.size()); }
    // The arguments of each new instance asked for.
    const std::vector<QStringList>& newInstanceArguments() const { return m_newInstances; }
    // True when nothing at all was asked of the desktop.
    bool untouched() const;

    void setResult(bool result) { m_result = result; }

private:
    QList<QUrl> m_opened;
    std::vector<QList<QUrl>> m_shownItems;
    QList<QUrl> m_shownFolders;
    std::vector<Launch> m_launches;
    std::vector<QStringList> m_newInstances;
    bool m_result = true;
};

// Answers a relaunch with the line "new instance requested with [A|B|...]"
// on standard error, the only channel a process that ends leaves a test to
// read (a death test's child).
class AnnouncingDesktopOpener final : public RecordingDesktopOpener
{
public:
    bool launchNewInstance(const QStringList& arguments) override;
};
