// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ImageView;
class ProgressSpinner;
class QWidget;

// The small status views several windows show alike. A widget has one
// parent, so each call makes a new view, built the same way every time.
// Main thread.
class MViews final
{
public:
    MViews() = delete;

    // The small indeterminate spinner, without label.
    static ProgressSpinner* progressSmall(QWidget* parent = nullptr);
    // The "checkmark" symbol in the system green (MColor::systemGreen()).
    static ImageView* checkmarkGreen(QWidget* parent = nullptr);
    // The "exclamationmark.triangle.fill" symbol in the system yellow.
    static ImageView* warningYellow(QWidget* parent = nullptr);

    // The side of the two symbols, in pixels.
    static constexpr int symbolSize = 14;
};
