// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "catalogue/RModel.h"

class PrefModelConfViewModel;
class QLabel;
class QProgressBar;
class QToolButton;

// The state cell of a row of the models page: while the model downloads,
// its progress as a percentage with one decimal ("25.6%") and a thin bar,
// then the actions its state allows, each calling the model manager:
// - downloading: "Stop" (cancelDownload);
// - downloaded: the delete button (deleteModel), except for the model that
//   ships with the program, which shows no button;
// - not downloaded, paused or failed (error): "A" and "B", a download from
//   the primary and from the backup host (downloadModel), with their tips.
// The controls are made once and shown by state, so a button may change
// the state it is shown for. The manager outlives the cell. Main thread.
class ModelButtonColumnView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModelButtonColumnView)

public:
    static constexpr int spacing = 10;
    static constexpr int progressMaxWidth = 150;
    static constexpr int symbolWidth = 12;

    ModelButtonColumnView(const RModel& model, PrefModelConfViewModel& viewModel, QWidget* parent = nullptr);

    const RModel& model() const { return m_model; }
    // Shows the row as it is now.
    void setModel(const RModel& model);
    // In a selected row the percentage takes the selection's text colour.
    void setSelected(bool selected);

    // The percentage shown for a progress: "0.0%" to "100.0%".
    static QString percentText(float progress);

private:
    void render();
    QToolButton* makeButton(const QString& objectName);

    RModel m_model;
    PrefModelConfViewModel& m_viewModel;
    QLabel* m_percent;
    QProgressBar* m_progress;
    QToolButton* m_stop;
    QToolButton* m_delete;
    QToolButton* m_downloadPrimary;
    QToolButton* m_downloadBackup;
};
