// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/SegmentedPicker.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace
{

// Keeps a row of checkable buttons in an exclusive button group, where a button's group id equals
// its position in m_segments. User clicks leave through segmentSelected, while every change of the
// checked state, by click or by code, leads to paintSegments(). Colours are set on each button's
// own palette, so they are redone when the picker's palette changes.
constexpr int labelSpacing = 6;

} // namespace

SegmentedPicker::SegmentedPicker(const QString& label, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_row(new QHBoxLayout)
    , m_group(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(labelSpacing);
    // A hidden label takes no room in the layout, so the spacing after it goes too.
    m_label->setVisible(!label.isEmpty());
    layout->addWidget(m_label);
    // Joined: the buttons touch.
    m_row->setSpacing(0);
    layout->addLayout(m_row);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_group->setExclusive(true);
    // idClicked does not fire for setChecked(), which keeps setSelectedIndex() silent; idToggled
    // below fires for both, so the colours follow either way.
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedPicker::segmentSelected);
    connect(m_group, &QButtonGroup::idToggled, this, [this] { paintSegments(); });
}

QString SegmentedPicker::label() const { return m_label->text(); }

int SegmentedPicker::addSegment(const QString& text, const QString& objectName)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(text);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::TabFocus);
    // The size before appending is the new position: with two segments present, the third gets id
    // 2. selectedIndex() relies on this match.
    const int index = int(m_segments.size());
    m_group->addButton(button, index);
    m_row->addWidget(button);
    m_segments << button;
    paintSegments();
    return index;
}

QToolButton* SegmentedPicker::segment(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments[index] : nullptr;
}

std::optional<int> SegmentedPicker::selectedIndex() const
{
    // checkedId() is -1 when no button is checked.
    const int id = m_group->checkedId();
    return id >= 0 ? std::optional(id) : std::nullopt;
}

void SegmentedPicker::setSelectedIndex(std::optional<int> index)
{
    // No index and an index out of range, such as 3 with three segments, both give null and clear
    // the choice.
    QToolButton* button = index ? segment(*index) : nullptr;
    if (button) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: uncheck with it off.
    m_group->setExclusive(false);
    for (QToolButton* segment : std::as_const(m_segments))
        segment->setChecked(false);
    m_group->setExclusive(true);
}

void SegmentedPicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The buttons carry palettes of their own, so a theme change must be copied to them. Setting
    // those sends the event to the buttons, not to the picker, so this does not recurse.
    if (event->type() == QEvent::PaletteChange)
        paintSegments();
}

void SegmentedPicker::paintSegments()
{
    // The checked segment in the selection's colours, taken from the
    // picker's palette of the moment (it follows the theme).
    for (QToolButton* segment : std::as_const(m_segments)) {
        // Starts from the picker's palette, not the button's, so a segment that is no longer
        // checked loses its highlight.
        QPalette colours = palette();
        if (segment->isChecked()) {
            colours.setColor(QPalette::Button, colours.color(QPalette::Highlight));
            colours.setColor(QPalette::ButtonText, colours.color(QPalette::HighlightedText));
        }
        segment->setPalette(colours);
    }
}
