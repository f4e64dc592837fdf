// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QToolButton;

// A segmented picker: an optional label, then a row of joined buttons of
// which exactly one (or, before a choice, none) is checked, drawn in the
// selection's colours of the theme. As wide as its content. Segments are
// addressed by their index, in the order added. Main thread.
class SegmentedPicker final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SegmentedPicker)

public:
    explicit SegmentedPicker(const QString& label = QString(), QWidget* parent = nullptr);

    QString label() const;
    // Adds a segment named objectName and returns its index.
    int addSegment(const QString& text, const QString& objectName);
    int count() const { return int(m_segments.size()); }
    QToolButton* segment(int index) const;

    // The checked segment; none before one is.
    std::optional<int> selectedIndex() const;
    // Checks a segment without emitting segmentSelected; an index of no
    // segment unchecks all.
    void setSelectedIndex(std::optional<int> index);

signals:
    // The user chose a segment (a click, also on the checked one).
    void segmentSelected(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintSegments();

    QLabel* m_label;
    QHBoxLayout* m_row;
    QButtonGroup* m_group;
    QList<QToolButton*> m_segments;
};
