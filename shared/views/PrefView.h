// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class GlobalViewModel;
class PrefViewModel;
class QVBoxLayout;

// The content of the preferences window: the page of the selected tab,
// filling the view. Each time the tab changes, the page shown goes and a new
// page of the new tab (PrefPages::makePage) takes its place, so a page comes
// up fresh every time; a tab that names no page leaves the view empty. Pages
// work on the state object the view is given. The view sets no size of its
// own. Main thread.
class PrefView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefView)

public:
    // The model belongs to the window, which outlives the view; the state
    // object outlives both.
    PrefView(PrefViewModel* prefViewModel, GlobalViewModel& globalViewModel, QWidget* parent = nullptr);

    PrefViewModel* prefViewModel() const { return m_prefViewModel; }
    // The page on show; null when the tab names no page.
    QWidget* page() const { return m_page; }

signals:
    // A new page (or none) is on show for the tab.
    void pageChanged(const QString& tabId);

private:
    void showPage(const QString& tabId);

    PrefViewModel* m_prefViewModel;
    GlobalViewModel& m_globalViewModel;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_page;
};
