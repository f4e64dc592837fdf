// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollArea>

class TavelinAppsView;

// A promotion panel in a vertical scroll view with its scroll bar shown as
// needed; the panel takes the view's width. Main thread.
class TavelinAppsViewInWindow final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TavelinAppsViewInWindow)

public:
    // Takes the panel.
    explicit TavelinAppsViewInWindow(TavelinAppsView* content, QWidget* parent = nullptr);
    ~TavelinAppsViewInWindow() override;

    TavelinAppsView* content() const { return m_content; }

private:
    TavelinAppsView* m_content = nullptr;
};
