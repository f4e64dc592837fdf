// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>
#include <QWidget>

class GlobalViewModel;
class ModelDescriptionArea;
class OutputOptionsMenuButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class SegmentedPicker;
class SettingsStore;

// The row with which the user picks the model of the next task and its
// options, and below it the chosen model's description. Both programs'
// windows embed it; it works on the program's state object and settings
// and keeps no state of its own:
//
// - the model menu ("modelMenu"): one entry per downloaded model
//   (GlobalViewModel::models, its display name), a separator and "Get AI
//   Models..." (moreEntry), bound to selectionModelKey. Choosing "More"
//   opens the preferences window on the models page and puts back the
//   model chosen before (the setting "last_use_model_key", not written).
// - whenever selectionModelKey changes, whoever changed it,
//   updateModelOptions() runs; it runs also each time the selector comes on
//   screen.
// - the option controls, each shown while its flag of the state object is
//   set and bound to the state object's option (which the state object
//   stores in its setting): scale ("scalePicker"), reduce noise
//   ("reduceDenoiseCheck"), cartoon style ("cartoonStylePicker"), blur
//   ("blurGroup": a slider from 0 to 100 and its whole value), pen
//   ("penGroup": "penStylePicker" and the "V2" box "penDetailCheck");
// - the output menu (OutputOptionsMenuButton), always shown;
// - the description area (ModelDescriptionArea) while "show_ai_model_desc"
//   is on.
//
// The state object and the settings outlive the view. Main thread.
class ModelSelectorView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModelSelectorView)

public:
    // The value of the menu's last entry: never a model key, never stored.
    static inline const QString moreEntry = QStringLiteral("More");
    static constexpr int blurSpacing = 6;
    static constexpr double blurMaximum = 100;
    // The slider counts hundredths, so it moves as a continuous one does.
    static constexpr int blurSliderSteps = 100;
    static constexpr int blurSliderWidth = 120;

    explicit ModelSelectorView(GlobalViewModel& globalViewModel, QWidget* parent = nullptr);
    ~ModelSelectorView() override;

    GlobalViewModel& globalViewModel() const { return m_globalViewModel; }

    // Writes all five option flags of the state object for a key, in the
    // order scale, blur, pen, cartoon, reduce noise: scale for the models
    // that enlarge, blur for "u2net", pen for "pen", cartoon for "animegan",
    // reduce noise for "Resr"; none for any other key, "More" or no key.
    void updateModelOptions(const std::optional<QString>& modelKey);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeModelMenu();
    void makeOptionControls();
    void connectStateObject();

    void rebuildModelMenu();
    void showSelectionInMenu();
    void onModelMenuActivated(int index);
    void onSelectionModelKeyChanged();
    void showOptionFlags();
    void showOptionValues();
    void showBlurValue();
    void showDescriptionArea();

    GlobalViewModel& m_globalViewModel;
    SettingsStore& m_settings;
    QComboBox* m_modelMenu = nullptr;
    SegmentedPicker* m_scalePicker = nullptr;
    QCheckBox* m_reduceDenoise = nullptr;
    SegmentedPicker* m_cartoonStylePicker = nullptr;
    QWidget* m_blurGroup = nullptr;
    QSlider* m_blurSlider = nullptr;
    QLabel* m_blurValue = nullptr;
    QWidget* m_penGroup = nullptr;
    SegmentedPicker* m_penStylePicker = nullptr;
    QCheckBox* m_penDetail = nullptr;
    OutputOptionsMenuButton* m_outputMenu = nullptr;
    ModelDescriptionArea* m_descriptionArea = nullptr;
};
