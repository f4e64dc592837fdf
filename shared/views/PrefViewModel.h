// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// Which page the preferences window shows: selectedTab, a page identifier
// of PrefTabs (any other value shows no page), "prefGenerate" at first.
// Changed only by the window's toolbar and MWinKit::selectTab. Owned by its
// PrefWin for the window's life. Main thread.
class PrefViewModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefViewModel)
    Q_PROPERTY(QString selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)

public:
    explicit PrefViewModel(QObject* parent = nullptr);

    const QString& selectedTab() const { return m_selectedTab; }
    // Emits selectedTabChanged when the value changes.
    void setSelectedTab(const QString& tab);

signals:
    void selectedTabChanged(const QString& tab);

private:
    QString m_selectedTab;
};
