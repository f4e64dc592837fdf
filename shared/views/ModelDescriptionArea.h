// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class GlobalViewModel;
class TextView;

// The lower part of the model selector (which shows it while the setting
// "show_ai_model_desc" is on): the chosen model's description ("textMDesc_"
// and its key, in a dim colour, at most three lines) and, while the state
// object asks for it (isShowFirstTimeFinishTips), the tip after the first
// finished task on a rounded, tinted background. Empty while no model is
// chosen; no description for the menu's "More" entry. It follows the
// state object as it changes and writes nothing. The state object outlives
// the view. Main thread.
class ModelDescriptionArea final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModelDescriptionArea)

public:
    static constexpr int lines = 3;
    static constexpr double lineSpacing = 6;
    static constexpr int tipPadding = 10;
    static constexpr double tipCornerRadius = 6;
    static constexpr double tipBackgroundOpacity = 0.3;

    explicit ModelDescriptionArea(GlobalViewModel& globalViewModel, QWidget* parent = nullptr);

    TextView* description() const { return m_description; }
    QWidget* tip() const { return m_tip; }

private:
    void render();

    GlobalViewModel& m_globalViewModel;
    TextView* m_description;
    QWidget* m_tip;
};
