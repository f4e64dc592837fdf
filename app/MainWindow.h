// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>

class SettingsStore;

// The main program's one window: 600 x 500 content at first, centred; its
// frame is kept in "Main Window 11" whenever it moves or changes size on the
// screen and when it closes, and a later start opens it exactly there. It
// always closes when asked. Its level (stays on top or not) follows
// "appFloating" from creation on.
//
// Main thread. Made once and never made again; closing only hides it.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    static constexpr int contentWidth = 600;
    static constexpr int contentHeight = 500;

    explicit MainWindow(SettingsStore& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Whether it stays above other windows.
    bool isFloating() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restoreFrame();
    void saveFrame();
    void setFloating(bool floating);

    SettingsStore& m_settings;
    // Frames are saved once the window has been placed.
    bool m_placed = false;
};
