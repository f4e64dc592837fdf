// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class GlobalViewModel;
class MainBottomStateView;
class OutputFolderView;
class SettingsStore;
class ToastView;

// The main window's content: the image table, the model selector, the
// output-folder menu (while a folder is remembered) and the main buttons,
// over the bottom tip bar (while "embed_finder_bottom_tips" is on). Files
// dropped anywhere above the tip bar are added; the state object's toast
// shows over it. Main thread.
class ContentView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentView)

public:
    static constexpr int spacing = 14;
    static constexpr int paddingTop = 14;
    static constexpr int paddingSides = 14;
    static constexpr int paddingBottom = 24;

    ContentView(GlobalViewModel& globalViewModel, SettingsStore& settings, QWidget* parent = nullptr);
    ~ContentView() override;

    // The working area that takes drops: everything but the tip bar.
    QWidget* workingArea() const { return m_workingArea; }

private:
    void showOutputFolderWhileRemembered();
    void showTipBarBySetting();

    GlobalViewModel& m_globalViewModel;
    SettingsStore& m_settings;
    QWidget* m_workingArea = nullptr;
    OutputFolderView* m_outputFolder = nullptr;
    MainBottomStateView* m_tipBar = nullptr;
    ToastView* m_toast = nullptr;
};
