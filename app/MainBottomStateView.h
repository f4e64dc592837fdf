// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

// The tip at the very bottom of the main window: "💡 " and the file-manager
// tip on the border tint across the window's width; a click opens the
// preferences on the file-manager page. Main thread.
class MainBottomStateView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainBottomStateView)

public:
    static constexpr int padding = 8;

    explicit MainBottomStateView(QWidget* parent = nullptr);
    ~MainBottomStateView() override;

    QString text() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label = nullptr;
};
