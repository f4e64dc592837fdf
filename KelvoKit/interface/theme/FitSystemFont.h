// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QObject>
#include <QString>

class QLabel;

// Makes a label's text fill a box of a given height: the label is that
// high, as wide as its layout makes it, and its text starts at the system
// font at 500 points, shrunk continuously (down to 500 x 0.00001 points)
// until it fits the label's width and the height within lineLimit lines
// (no limit when lineLimit < 1). Refitted whenever the label is resized;
// after changing the text call refit(). The label owns it. Main thread.
class FitSystemFont final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FitSystemFont)

public:
    static constexpr double startPointSize = 500.0;
    static constexpr double minimumScaleFactor = 0.00001;

    FitSystemFont(QLabel* label, int lineLimit, double containerHeight);

    int lineLimit() const { return m_lineLimit; }
    double containerHeight() const { return m_containerHeight; }

    // The largest point size, at most startPointSize, at which the text in
    // the font laid out at that width takes at most lineLimit lines (words
    // whole) and at most height: found by halving the scale between
    // minimumScaleFactor and 1. The smallest size when nothing fits.
    static double fittedPointSize(const QString& text, const QFont& font, double width, double height, int lineLimit);

    void refit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_label;
    int m_lineLimit;
    double m_containerHeight;
};
