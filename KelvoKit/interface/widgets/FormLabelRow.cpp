// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormLabelRow.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QSpacerItem>

// Lines up the controls of sibling rows by putting a fixed-width spacer before each label. Showing
// a row measures the label hints of all rows under its parent, then sets each spacer to what its
// label lacks to the widest one.
FormLabelRow::FormLabelRow(QWidget* label, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_control(control)
    , m_layout(new QHBoxLayout(this))
    , m_lead(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addSpacerItem(m_lead);
    m_layout->addWidget(label, 0, Qt::AlignVCenter);
    m_layout->addWidget(control, 1, Qt::AlignVCenter);
}

void FormLabelRow::alignRows(QWidget* parent)
{
    if (!parent)
        return;
    const QList<FormLabelRow*> rows = parent->findChildren<FormLabelRow*>(Qt::FindDirectChildrenOnly);
    int widest = 0;
    for (const FormLabelRow* row : rows)
        widest = std::max(widest, row->m_label->sizeHint().width());
    for (FormLabelRow* row : rows)
        row->setLabelColumnWidth(widest);
}

void FormLabelRow::setLabelColumnWidth(int width)
{
    // With a widest label of 80, a label of 50 gets a lead of 30.
    const int lead = std::max(0, width - m_label->sizeHint().width());
    if (m_lead->sizeHint().width() == lead)
        return;
    m_lead->changeSize(lead, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer already in a layout can change size unnoticed; the layout has to be invalidated to
    // use the new width.
    m_layout->invalidate();
}

void FormLabelRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    alignRows(parentWidget());
}
