// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class GlobalViewModel;
class MainTableView;
class ModelSelectorView;
class ProgressSpinner;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The Quick Action's window: a fixed panel of maxWidth x maxHeight whose
// content scrolls (without visible scroll bars) when it does not fit. From
// the top: a header with the application icon, the product title and the
// gear that opens the preferences window on its general page; the file
// area (a small spinner while the request's files are read, then the task
// table while there are files, and below it "leftOutNotice", which names
// the files that gave no row and why); and, at the bottom, the model
// selector and the action row, which follows the run state:
//
//   idle        Start ("startButton", Return; disabled until the files
//               are read, then shown only while there is a row) and Close
//               ("closeButton")
//   processing  Stop ("stopButton"): the run is interrupted
//   interrupt   a small spinner and "Stopping ..." ("stoppingNotice")
//   finish      nothing
//
// Close, Escape, and closing the window end the request as cancelled by the
// user (GlobalViewModel::cancelQuickAction()). The window opens in the
// middle of its screen.
//
// The view keeps no state of its own: it shows the state object's fields and
// calls its operations. The state object outlives the view. Main thread.
class QuickActionView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickActionView)

public:
    static constexpr int maxWidth = 600;
    static constexpr int maxHeight = 386;
    // The content's height: the panel less its padding and a little room.
    static constexpr int contentHeight = maxHeight - 34;
    // The padding around the scrolled content.
    static constexpr int padding = 16;
    static constexpr int headerSpacing = 6;
    static constexpr int titleSpacing = 10;
    static constexpr int iconWidth = 24;
    static constexpr int titlePixelSize = 12;
    static constexpr int fileAreaSpacing = 10;
    static constexpr int controlsSpacing = 12;
    static constexpr int stoppingSpacing = 10;
    // The large control size of the action row's buttons.
    static constexpr int largeButtonHeight = 30;
    static constexpr int largeButtonMinWidth = 90;

    explicit QuickActionView(GlobalViewModel& globalViewModel, QWidget* parent = nullptr);
    ~QuickActionView() override;

    GlobalViewModel& globalViewModel() const { return m_globalViewModel; }

protected:
    // The window manager's close button cancels the request, as Close does.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeActionRow();
    void showFileArea();
    void showActionRow();
    // Start: runs the request.
    void start();
    // Stop: interrupts the run.
    void stop();

    GlobalViewModel& m_globalViewModel;
    QScrollArea* m_scrollView = nullptr;
    ProgressSpinner* m_loadingSpinner = nullptr;
    QWidget* m_fileList = nullptr;
    MainTableView* m_table = nullptr;
    ModelSelectorView* m_modelSelector = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QWidget* m_stoppingNotice = nullptr;
    QLabel* m_leftOutNotice = nullptr;
};
