// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QHBoxLayout;
class QSpacerItem;

// A form row: a label, then its control, vertically centred with the
// style's spacing. Rows that share a parent line up their controls: each
// row's label column is as wide as the widest label among them, with the
// label against its control, so labels reach out to the left. The row owns
// both. Main thread.
class FormLabelRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormLabelRow)

public:
    FormLabelRow(QWidget* label, QWidget* control, QWidget* parent = nullptr);

    QWidget* label() const { return m_label; }
    QWidget* control() const { return m_control; }
    // Lines up the rows among parent's children (done on every show).
    static void alignRows(QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setLabelColumnWidth(int width);

    QWidget* m_label;
    QWidget* m_control;
    QHBoxLayout* m_layout;
    QSpacerItem* m_lead;
};
