// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/ModelSelectorView.h"

#include <array>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "catalogue/ModelProfile.h"
#include "catalogue/RModel.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/MText.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/AppText.h"
#include "settings/Keys.h"
#include "views/MWinKit.h"
#include "views/ModelDescriptionArea.h"
#include "views/OutputOptionsMenuButton.h"
#include "views/PrefTabs.h"
#include "views/SegmentedPicker.h"

namespace
{

// The model menu's entries carry their value (a model key or "More") here.
constexpr int entryValueRole = Qt::UserRole;

// One segment of the scale picker: the option it stands for, the key of its localized text and its
// object name. The place in the array is also the segment's index in the picker.
struct ScaleSegment {
    EnlargeOption value;
    const char* text;
    const char* name;
};
// Segments are added in this order and the selection handler indexes this same array, so
// reordering the entries moves value and button together: index 2 is enlarge4X.
constexpr std::array<ScaleSegment, 3> scaleSegments { {
    { EnlargeOption::enlarge1X, "1X", "scale1X" },
    { EnlargeOption::enlarge2X, "2X", "scale2X" },
    { EnlargeOption::enlarge4X, "4X", "scale4X" },
} };

// Works as ScaleSegment does, for the cartoon style; segmentOf() needs the member to be called
// value.
struct CartoonSegment {
    CartoonStyle value;
    const char* text;
    const char* name;
};
constexpr std::array<CartoonSegment, 2> cartoonSegments { {
    { CartoonStyle::styleA, "A", "cartoonStyleA" },
    { CartoonStyle::styleB, "B", "cartoonStyleB" },
} };

// Here the text is a function, called when the picker is built, so the string isn't fetched while
// the table itself is initialised.
struct PenSegment {
    SketchPenStyle value;
    const QString& (*text)();
    const char* name;
};
const std::array<PenSegment, 3> penSegments { {
    { SketchPenStyle::thin, &AppText::textThin, "penThin" },
    { SketchPenStyle::normal, &AppText::textNormal, "penNormal" },
    { SketchPenStyle::thick, &AppText::textThick, "penThick" },
} };

// The segment that shows a value.
template <typename Segments, typename Value> std::optional<int> segmentOf(const Segments& segments, Value value)
{
    // A linear search that gives the index to select, for example 1 for enlarge2X. A value without
    // a segment gives no index, which the picker receives as no selection.
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].value == value)
            return int(i);
    }
    return std::nullopt;
}

QString localized(const char* key) { return AppText::localizedAppText(QString::fromLatin1(key)); }

} // namespace

// The order matters: all widgets exist before the state object is connected, because the slots use
// them without a null check. The four calls at the end then show the present state, which no
// signal would report.
ModelSelectorView::ModelSelectorView(GlobalViewModel& globalViewModel, QWidget* parent)
    : QWidget(parent)
    , m_globalViewModel(globalViewModel)
    , m_settings(SettingsStore::standard())
{
    setObjectName(QStringLiteral("modelSelector"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* row = new QHBoxLayout;
    row->addWidget(makeModelMenu(), 0, Qt::AlignVCenter);
    row->addStretch(1);
    // Must come before the loop below, which reads the member pointers this call sets; until then
    // they are null.
    makeOptionControls();
    for (QWidget* control : { static_cast<QWidget*>(m_scalePicker),
             static_cast<QWidget*>(m_reduceDenoise),
             static_cast<QWidget*>(m_cartoonStylePicker),
             m_blurGroup,
             m_penGroup })
        row->addWidget(control, 0, Qt::AlignVCenter);
    m_outputMenu = new OutputOptionsMenuButton(m_settings, this);
    row->addWidget(m_outputMenu, 0, Qt::AlignVCenter);
    column->addLayout(row);

    m_descriptionArea = new ModelDescriptionArea(globalViewModel, this);
    column->addWidget(m_descriptionArea);

    connectStateObject();
    rebuildModelMenu();
    showOptionFlags();
    showOptionValues();
    showDescriptionArea();
}

ModelSelectorView::~ModelSelectorView() = default;

// Makes the label and an empty menu; rebuildModelMenu() adds the entries once the constructor has
// connected everything.
QWidget* ModelSelectorView::makeModelMenu()
{
    auto* picker = new QWidget(this);
    picker->setObjectName(QStringLiteral("modelPicker"));
    auto* layout = new QHBoxLayout(picker);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(MText::sysAIModel(), picker);
    label->setObjectName(QStringLiteral("modelMenuLabel"));
    layout->addWidget(label);
    m_modelMenu = new QComboBox(picker);
    m_modelMenu->setObjectName(QStringLiteral("modelMenu"));
    m_modelMenu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(m_modelMenu);
    layout->addWidget(m_modelMenu);
    // activated: the user's choice only, never a change made here.
    connect(m_modelMenu, &QComboBox::activated, this, &ModelSelectorView::onModelMenuActivated);
    return picker;
}

// Makes each control and wires it one way, from the user to the state object. The way back runs
// through showOptionValues() and showBlurValue(), and visibility through showOptionFlags().
void ModelSelectorView::makeOptionControls()
{
    m_scalePicker = new SegmentedPicker(AppText::textScale(), this);
    m_scalePicker->setObjectName(QStringLiteral("scalePicker"));
    for (const ScaleSegment& segment : scaleSegments)
        m_scalePicker->addSegment(localized(segment.text), QString::fromLatin1(segment.name));
    // The index is used unchecked, so the picker must hold exactly the segments added from the
    // array above.
    connect(m_scalePicker, &SegmentedPicker::segmentSelected, this, [this](int index) {
        m_globalViewModel.setSelectionSize(scaleSegments[size_t(index)].value);
    });

    m_reduceDenoise = new QCheckBox(AppText::textReduceDenoise(), this);
    m_reduceDenoise->setObjectName(QStringLiteral("reduceDenoiseCheck"));
    // clicked comes from the user and not from setChecked(), so showing a stored value doesn't
    // write it again.
    connect(m_reduceDenoise, &QCheckBox::clicked, this, [this](bool checked) {
        m_globalViewModel.setTaskResrReduceDenoise(checked);
    });

    m_cartoonStylePicker = new SegmentedPicker(AppText::textStyle(), this);
    m_cartoonStylePicker->setObjectName(QStringLiteral("cartoonStylePicker"));
    for (const CartoonSegment& segment : cartoonSegments)
        m_cartoonStylePicker->addSegment(localized(segment.text), QString::fromLatin1(segment.name));
    connect(m_cartoonStylePicker, &SegmentedPicker::segmentSelected, this, [this](int index) {
        m_globalViewModel.setTaskCartoonFaceStyle(cartoonSegments[size_t(index)].value);
    });

    // Caption, slider and number share one parent, so a single setVisible() shows or hides them
    // together.
    m_blurGroup = new QWidget(this);
    m_blurGroup->setObjectName(QStringLiteral("blurGroup"));
    auto* blur = new QHBoxLayout(m_blurGroup);
    blur->setContentsMargins(0, 0, 0, 0);
    blur->setSpacing(blurSpacing);
    blur->addWidget(new QLabel(AppText::textBlur(), m_blurGroup), 0, Qt::AlignVCenter);
    m_blurSlider = new QSlider(Qt::Horizontal, m_blurGroup);
    m_blurSlider->setObjectName(QStringLiteral("blurSlider"));
    // Whole hundredths from 0 to 10000, that is 100 times 100 steps.
    m_blurSlider->setRange(0, int(blurMaximum) * blurSliderSteps);
    m_blurSlider->setFixedWidth(blurSliderWidth);
    blur->addWidget(m_blurSlider, 0, Qt::AlignVCenter);
    m_blurValue = new QLabel(m_blurGroup);
    m_blurValue->setObjectName(QStringLiteral("blurValue"));
    // Room for "100", so the slider stays put while the value changes.
    m_blurValue->setMinimumWidth(m_blurValue->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    blur->addWidget(m_blurValue, 0, Qt::AlignVCenter);
    // The slider only moves the value: a task of the blur model stores it.
    connect(m_blurSlider, &QSlider::valueChanged, this, [this](int value) {
        // Back from hundredths to the option's scale: position 5025 becomes 50.25.
        m_globalViewModel.setTaskSliderValue(double(value) / blurSliderSteps);
    });

    // Groups the pen style and the detail box, which depend on the same flag.
    m_penGroup = new QWidget(this);
    m_penGroup->setObjectName(QStringLiteral("penGroup"));
    auto* pen = new QHBoxLayout(m_penGroup);
    pen->setContentsMargins(0, 0, 0, 0);
    m_penStylePicker = new SegmentedPicker(AppText::textPen(), m_penGroup);
    m_penStylePicker->setObjectName(QStringLiteral("penStylePicker"));
    for (const PenSegment& segment : penSegments)
        m_penStylePicker->addSegment(segment.text(), QString::fromLatin1(segment.name));
    connect(m_penStylePicker, &SegmentedPicker::segmentSelected, this, [this](int index) {
        m_globalViewModel.setTaskSketchPenStyle(penSegments[size_t(index)].value);
    });
    pen->addWidget(m_penStylePicker, 0, Qt::AlignVCenter);
    m_penDetail = new QCheckBox(localized("V2"), m_penGroup);
    m_penDetail->setObjectName(QStringLiteral("penDetailCheck"));
    m_penDetail->setToolTip(AppText::textVersion2WillGenerateMor());
    connect(m_penDetail, &QCheckBox::clicked, this, [this](bool checked) {
        m_globalViewModel.setTaskSketchPenDetail(checked);
    });
    pen->addWidget(m_penDetail, 0, Qt::AlignVCenter);
}

// Connects the state object's signals to the slots that refresh the view. No slot takes the
// changed value from the signal; they read the state object again, so repeated or grouped changes
// end in the same result.
void ModelSelectorView::connectStateObject()
{
    GlobalViewModel* state = &m_globalViewModel;
    connect(state, &GlobalViewModel::modelsChanged, this, &ModelSelectorView::rebuildModelMenu);
    connect(state, &GlobalViewModel::selectionModelKeyChanged, this, &ModelSelectorView::onSelectionModelKeyChanged);
    // One slot serves the five flags and applies them all, so a change of model may run it several
    // times, harmlessly.
    for (auto flagChanged : { &GlobalViewModel::isCurrentModelSupportScaleChanged,
             &GlobalViewModel::isShowResrReduceDenoiseOptionChanged,
             &GlobalViewModel::isShowCartoonFaceOptionChanged,
             &GlobalViewModel::isShowBlurSliderChanged,
             &GlobalViewModel::isShowSkethOptionChanged })
        connect(state, flagChanged, this, &ModelSelectorView::showOptionFlags);

    // The controls show each option, whoever changed it; the state object
    // stores the options itself.
    for (auto optionChanged : { &GlobalViewModel::selectionSizeChanged,
             &GlobalViewModel::taskResrReduceDenoiseChanged,
             &GlobalViewModel::taskCartoonFaceStyleChanged,
             &GlobalViewModel::taskSketchPenStyleChanged,
             &GlobalViewModel::taskSketchPenDetailChanged })
        connect(state, optionChanged, this, &ModelSelectorView::showOptionValues);
    // Kept apart from the options above, so dragging the slider refreshes just the slider and its
    // number.
    connect(state, &GlobalViewModel::taskSliderValueChanged, this, &ModelSelectorView::showBlurValue);

    // The store reports changes of other settings too, hence the test of the name.
    connect(&m_settings, &SettingsStore::changed, this, [this](const QString& key) {
        if (key == Keys::showAiModelDesc.name)
            showDescriptionArea();
    });
}

// Turns a model key into the five flags; their change signals lead to showOptionFlags(), which
// shows or hides the controls. This method touches no widget itself.
void ModelSelectorView::updateModelOptions(const std::optional<QString>& modelKey)
{
    const QString key = modelKey.value_or(QString());
    // Tests the optional itself, so isSupportScaleModel() is not asked about a missing key.
    m_globalViewModel.setIsCurrentModelSupportScale(modelKey && isSupportScaleModel(key));
    m_globalViewModel.setIsShowBlurSlider(key == ModelKeys::backgroundBlur);
    m_globalViewModel.setIsShowSkethOption(key == ModelKeys::pen);
    m_globalViewModel.setIsShowCartoonFaceOption(key == ModelKeys::cartoon);
    m_globalViewModel.setIsShowResrReduceDenoiseOption(key == ModelKeys::denoisingSR);
}

// Sets the flags again on each showing by the program, since the selection may have been made
// before this view was connected to the state object.
void ModelSelectorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming on screen, not a window brought back by the desktop.
    if (!event->spontaneous())
        updateModelOptions(m_globalViewModel.selectionModelKey());
}

// Refills the menu from the downloaded models. Clearing drops the current entry, so the selection
// has to be looked up again at the end.
void ModelSelectorView::rebuildModelMenu()
{
    // Clearing and adding entries moves the current index; the blocker keeps these passing changes
    // from being signalled.
    const QSignalBlocker blocker(m_modelMenu);
    m_modelMenu->clear();
    const QList<RModel> models = m_globalViewModel.models();
    for (const RModel& model : models)
        m_modelMenu->addItem(AppText::modelName(model.modelKey), model.modelKey);
    // Inserting at the count appends. With three models the separator takes index 3 and the last
    // entry index 4.
    m_modelMenu->insertSeparator(m_modelMenu->count());
    m_modelMenu->addItem(AppText::textGetAiModel(), moreEntry);
    showSelectionInMenu();
}

// findData() gives -1 for a key that is not in the menu, for example a model no longer downloaded;
// the menu then shows no choice, just as it does without a key.
void ModelSelectorView::showSelectionInMenu()
{
    const std::optional<QString> key = m_globalViewModel.selectionModelKey();
    const QSignalBlocker blocker(m_modelMenu);
    m_modelMenu->setCurrentIndex(key ? m_modelMenu->findData(*key, entryValueRole) : -1);
}

// Passes the entry's stored value on, not its text, which is localized. The separator carries no
// value and is ignored.
void ModelSelectorView::onModelMenuActivated(int index)
{
    const QVariant value = m_modelMenu->itemData(index, entryValueRole);
    if (value.isValid())
        m_globalViewModel.setSelectionModelKey(value.toString());
}

// Runs for a choice in the menu and for a change made elsewhere, so the menu is brought in line
// first and the flags follow.
void ModelSelectorView::onSelectionModelKeyChanged()
{
    const std::optional<QString> key = m_globalViewModel.selectionModelKey();
    showSelectionInMenu();
    if (key == moreEntry) {
        // "More" matches no model, so this clears the flags and hides the option controls until a
        // model is selected again.
        updateModelOptions(key);
        MWinKit::showPrefWin(nullptr, PrefTabs::prefModels);
        // Puts back the model chosen before (the state object never stores
        // "More"); the change runs this again.
        m_globalViewModel.setSelectionModelKey(m_settings.get(Keys::lastUseModelKey));
        // Needed because key still holds "More": going on would clear the flags that the nested
        // run has just set for the restored model.
        return;
    }
    updateModelOptions(key);
}

// Copies each flag to its control's visibility. While the selector itself is hidden this is just
// remembered, and takes effect when it is shown.
void ModelSelectorView::showOptionFlags()
{
    m_scalePicker->setVisible(m_globalViewModel.isCurrentModelSupportScale());
    m_reduceDenoise->setVisible(m_globalViewModel.isShowResrReduceDenoiseOption());
    m_cartoonStylePicker->setVisible(m_globalViewModel.isShowCartoonFaceOption());
    m_blurGroup->setVisible(m_globalViewModel.isShowBlurSlider());
    m_penGroup->setVisible(m_globalViewModel.isShowSkethOption());
}

// Brings the controls in line with the stored options, including those hidden at the moment, so a
// control is already right when its flag shows it.
void ModelSelectorView::showOptionValues()
{
    m_scalePicker->setSelectedIndex(segmentOf(scaleSegments, m_globalViewModel.selectionSize()));
    m_reduceDenoise->setChecked(m_globalViewModel.taskResrReduceDenoise());
    m_cartoonStylePicker->setSelectedIndex(segmentOf(cartoonSegments, m_globalViewModel.taskCartoonFaceStyle()));
    m_penStylePicker->setSelectedIndex(segmentOf(penSegments, m_globalViewModel.taskSketchPenStyle()));
    m_penDetail->setChecked(m_globalViewModel.taskSketchPenDetail());
    showBlurValue();
}

// Shows one value twice: 50.25 puts the slider at 5025 and the number at 50.
void ModelSelectorView::showBlurValue()
{
    const double value = m_globalViewModel.taskSliderValue();
    {
        // Without the blocker the slider would send its rounded position back: a value of 33.333
        // would be overwritten with 33.33.
        const QSignalBlocker blocker(m_blurSlider);
        // Rounded, not cut, because 0.29 times 100 is slightly below 29 in floating point and
        // would land on 28.
        m_blurSlider->setValue(int(std::lround(value * blurSliderSteps)));
    }
    // The whole part, cut toward zero.
    const QString whole = QString::number(qint64(std::trunc(value)));
    // The number goes into the localized pattern by plain text replacement, so a translation must
    // keep "%lld" as it is. 99.99 shows as 99.
    m_blurValue->setText(AppText::localizedAppText(QStringLiteral("%lld")).replace(QStringLiteral("%lld"), whole));
}

// Switches the whole area; which of its parts show inside it is decided by the area's own
// render().
void ModelSelectorView::showDescriptionArea() { m_descriptionArea->setVisible(m_settings.get(Keys::showAiModelDesc)); }
