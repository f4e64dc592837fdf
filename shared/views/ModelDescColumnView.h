// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "catalogue/RModel.h"

class ImageView;
class QLabel;
class TextView;

// The first cell of a row of the models page: the model's name in bold with
// the green seal while the model is downloaded, and below it the model's
// description in the footnote style and the secondary colour, wrapped onto
// at most five lines. Names and descriptions are the texts "textMName_" and
// "textMDesc_" followed by the key, looked up each time the row is set; a
// key without a text shows as it is. As tall as its lines at its width.
// Main thread.
class ModelDescColumnView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModelDescColumnView)

public:
    static constexpr int spacing = 6;
    static constexpr int nameSpacing = 10;
    static constexpr int sealWidth = 12;
    static constexpr int descriptionLines = 5;

    explicit ModelDescColumnView(const RModel& model, QWidget* parent = nullptr);

    const RModel& model() const { return m_model; }
    // Shows the row as it is now.
    void setModel(const RModel& model);
    // In a selected row the texts take the selection's text colour.
    void setSelected(bool selected);

private:
    void render();

    RModel m_model;
    QLabel* m_name;
    ImageView* m_seal;
    TextView* m_description;
};
