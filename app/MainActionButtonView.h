// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include "pipeline/ActionTaskState.h"

class GlobalViewModel;
class ProgressSpinner;
class QLabel;
class QPushButton;
class QToolButton;

// The buttons at the foot of the main window's working area: the main
// button that walks through a task (choose images, start, stop, and a
// spinner while stopping), "+" that always adds images, and, once a task has
// finished, the button that shows the results in the file manager. Return
// presses the main button while no task runs. Main thread.
class MainActionButtonView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainActionButtonView)

public:
    explicit MainActionButtonView(GlobalViewModel& globalViewModel, QWidget* parent = nullptr);
    ~MainActionButtonView() override;

    // The main button's label for a state, an output folder or none, and rows
    // or none: the first matching case of the table; empty while stopping
    // (the spinner and "sysStopping" show instead).
    static QString label(ActionTaskState state, bool hasOutputFolder, bool hasRows);

    // The main button's action.
    void mainAction();

private:
    void refresh();

    GlobalViewModel& m_globalViewModel;
    QPushButton* m_main = nullptr;
    QWidget* m_stopping = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_reveal = nullptr;
};
