// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class GlobalViewModel;
class QMenu;
class QToolButton;

// The chosen output folder and the remembered ones: a menu labelled
// "textOutputFolder: " and the folder's friendly path, whose first item
// ("textAskForOutputFolderAtStart") clears the choice, so the next start asks
// for a folder, and whose other items choose a remembered folder,
// and beside it, while a folder is chosen, a button that opens it in the
// file manager. Main thread.
class OutputFolderView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutputFolderView)

public:
    explicit OutputFolderView(GlobalViewModel& globalViewModel, QWidget* parent = nullptr);
    ~OutputFolderView() override;

    QMenu* menu() const { return m_menu; }

private:
    void refresh();

    GlobalViewModel& m_globalViewModel;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QToolButton* m_open = nullptr;
};
