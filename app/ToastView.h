// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

class GlobalViewModel;
class QTimer;

// The short notice over the main window's working area: shown while the
// state object's showToast is true, with showToastString as its title, for
// two seconds or until clicked; showToast is false again afterwards. It lets
// clicks elsewhere through. Main thread.
class ToastView final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToastView)

public:
    static constexpr int durationMs = 2000;
    // The room between the box's edge and its text, on every side.
    static constexpr int padding = 16;

    // A child of area, centred over it.
    ToastView(GlobalViewModel& globalViewModel, QWidget* area);
    ~ToastView() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void dismiss();
    void place();

    GlobalViewModel& m_globalViewModel;
    QTimer* m_timer = nullptr;
};
