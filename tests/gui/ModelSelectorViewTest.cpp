// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/MDBHelper.h"
#include "catalogue/SqliteConnection.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/MText.h"
#include "interface/widgets/TextView.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/AppText.h"
#include "settings/Keys.h"
#include "support/SandboxTest.h"
#include "support/WidgetGrab.h"
#include "views/LightDarkViewModifier.h"
#include "views/MWinKit.h"
#include "views/ModelSelectorView.h"
#include "views/OutputOptionsMenuButton.h"
#include "views/PrefTabs.h"
#include "views/PrefView.h"
#include "views/PrefWin.h"
#include "views/SegmentedPicker.h"

namespace
{

// The option controls in the row's order.
const QStringList optionControls { QStringLiteral("scalePicker"),
    QStringLiteral("reduceDenoiseCheck"),
    QStringLiteral("cartoonStylePicker"),
    QStringLiteral("blurGroup"),
    QStringLiteral("penGroup") };

} // namespace

// Each test runs in a process of its own, so the program's state object is
// made afresh, after its database is in place.
class ModelSelectorViewTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        delete MWinKit::prefWin();
        MDBHelper::shared().initModels();
        LightDarkViewModifier::install();
    }
    void TearDown() override
    {
        m_window.reset();
        delete MWinKit::prefWin();
        SandboxTest::TearDown();
    }

    // Marks the catalogue's models of these keys downloaded.
    static void download(const QStringList& keys)
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        for (const QString& key : keys) {
            RModel record = *RModel::find(db, key);
            record.state = ModelState::downloaded;
            record.progress = 1;
            record.updateState(db);
        }
    }

    // The program's state object with these models downloaded (in catalogue
    // order, the shipped one first) and a selector on screen in a window.
    ModelSelectorView& showSelector(const QStringList& downloaded)
    {
        download(downloaded);
        GlobalViewModel& state = GlobalViewModel::shared();
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        auto* selector = new ModelSelectorView(state, m_window.get());
        layout->addWidget(selector);
        layout->addStretch();
        m_window->resize(640, 120);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return *selector;
    }

    template <typename T> T* find(const ModelSelectorView& selector, const QString& name)
    {
        T* widget = selector.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // Picks the menu entry of value as a user does: the pop-up, a click.
    void choose(const ModelSelectorView& selector, const QString& value)
    {
        auto* menu = find<QComboBox>(selector, QStringLiteral("modelMenu"));
        const int index = menu->findData(value);
        ASSERT_GE(index, 0) << value.toStdString();
        menu->showPopup();
        QAbstractItemView* list = menu->view();
        ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
        const QRect item = list->visualRect(menu->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_TRUE(waitUntil([&] { return !list->isVisible(); }));
    }

    // The names of the option controls on show, in the row's order.
    QStringList shownOptions(const ModelSelectorView& selector)
    {
        QStringList shown;
        for (const QString& name : optionControls) {
            const QWidget* control = selector.findChild<QWidget*>(name);
            if (control && control->isVisible())
                shown << name;
        }
        return shown;
    }

    static SettingsStore& settings() { return SettingsStore::standard(); }

    std::unique_ptr<QWidget> m_window;
};

// The menu lists the downloaded models, a separator and "More"; choosing a
// model (from the menu or by any other writer) stores it and shows exactly
// its options.
TEST_F(ModelSelectorViewTest, TheChosenModelDecidesWhichOptionsShow)
{
    ModelSelectorView& selector = showSelector({ QStringLiteral("Resr"),
        QStringLiteral("animegan"),
        QStringLiteral("u2net"),
        QStringLiteral("pen"),
        QStringLiteral("colorizerA"),
        QStringLiteral("RealESRGAN_x4plus_anime_6B") });
    GlobalViewModel& state = selector.globalViewModel();
    auto* menu = find<QComboBox>(selector, QStringLiteral("modelMenu"));
    EXPECT_EQ(find<QLabel>(selector, QStringLiteral("modelMenuLabel"))->text(), MText::sysAIModel());
    ASSERT_EQ(menu->count(), state.models().size() + 2);
    for (qsizetype i = 0; i < state.models().size(); ++i) {
        EXPECT_EQ(menu->itemData(int(i)).toString(), state.models()[i].modelKey);
        EXPECT_EQ(menu->itemText(int(i)), AppText::modelName(state.models()[i].modelKey));
    }
    EXPECT_TRUE(menu->itemText(menu->count() - 2).isEmpty()) << "the separator";
    // Its text is the table's entry under the menu's own key.
    EXPECT_NE(AppText::localizedAppText(QStringLiteral("textGetAiModel")), QStringLiteral("textGetAiModel"));
    EXPECT_EQ(menu->itemText(menu->count() - 1), AppText::localizedAppText(QStringLiteral("textGetAiModel")));
    EXPECT_EQ(menu->itemData(menu->count() - 1).toString(), ModelSelectorView::moreEntry);
    // Shown with the shipped model: its options are in place.
    EXPECT_EQ(menu->currentData().toString(), QStringLiteral("RealESRGAN_x4plus"));
    EXPECT_EQ(shownOptions(selector), QStringList { QStringLiteral("scalePicker") });
    EXPECT_TRUE(state.isCurrentModelSupportScale());

    struct Case {
        QString key;
        QStringList shown;
    };
    const Case cases[] = {
        { QStringLiteral("Resr"), { QStringLiteral("scalePicker"), QStringLiteral("reduceDenoiseCheck") } },
        { QStringLiteral("animegan"), { QStringLiteral("cartoonStylePicker") } },
        { QStringLiteral("u2net"), { QStringLiteral("blurGroup") } },
        { QStringLiteral("pen"), { QStringLiteral("penGroup") } },
        { QStringLiteral("colorizerA"), {} },
        { QStringLiteral("RealESRGAN_x4plus_anime_6B"), { QStringLiteral("scalePicker") } },
        { QStringLiteral("RealESRGAN_x4plus"), { QStringLiteral("scalePicker") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        choose(selector, c.key);
        EXPECT_EQ(state.selectionModelKey(), c.key);
        EXPECT_EQ(settings().get(Keys::lastUseModelKey), c.key);
        EXPECT_EQ(shownOptions(selector), c.shown);
        EXPECT_EQ(state.isCurrentModelSupportScale(), c.shown.contains(QStringLiteral("scalePicker")));
        EXPECT_EQ(state.isShowResrReduceDenoiseOption(), c.shown.contains(QStringLiteral("reduceDenoiseCheck")));
        EXPECT_EQ(state.isShowCartoonFaceOption(), c.shown.contains(QStringLiteral("cartoonStylePicker")));
        EXPECT_EQ(state.isShowBlurSlider(), c.shown.contains(QStringLiteral("blurGroup")));
        EXPECT_EQ(state.isShowSkethOption(), c.shown.contains(QStringLiteral("penGroup")));
    }

    // Another writer: the state object itself. The menu, the setting and
    // the options follow.
    state.setSelectionModelKey(QStringLiteral("pen"));
    EXPECT_EQ(menu->currentData().toString(), QStringLiteral("pen"));
    EXPECT_EQ(settings().get(Keys::lastUseModelKey), QStringLiteral("pen"));
    EXPECT_EQ(shownOptions(selector), QStringList { QStringLiteral("penGroup") });
    // The chosen model goes away: the state object corrects the key, which
    // is stored and followed too.
    state.setModels({ state.models().first(), state.models().last() });
    state.checkSelectionModelKey();
    EXPECT_EQ(menu->count(), 4);
    EXPECT_EQ(menu->currentData().toString(), QStringLiteral("RealESRGAN_x4plus"));
    EXPECT_EQ(settings().get(Keys::lastUseModelKey), QStringLiteral("RealESRGAN_x4plus"));
    EXPECT_EQ(shownOptions(selector), QStringList { QStringLiteral("scalePicker") });
    // No key: nothing chosen, no option, nothing stored.
    state.setSelectionModelKey(std::nullopt);
    EXPECT_EQ(menu->currentIndex(), -1);
    EXPECT_TRUE(shownOptions(selector).isEmpty());
    EXPECT_EQ(settings().get(Keys::lastUseModelKey), QStringLiteral("RealESRGAN_x4plus"));
}

// No downloaded model: the menu holds only "More", nothing is chosen, no
// option shows and the description area is empty.
TEST_F(ModelSelectorViewTest, NoModelLeavesOnlyTheMenus)
{
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        db.exec("UPDATE RModel SET state = 0");
    }
    ModelSelectorView& selector = showSelector({});
    auto* menu = find<QComboBox>(selector, QStringLiteral("modelMenu"));
    EXPECT_EQ(menu->count(), 2);
    EXPECT_EQ(menu->currentIndex(), -1);
    EXPECT_EQ(selector.globalViewModel().selectionModelKey(), std::nullopt);
    EXPECT_TRUE(shownOptions(selector).isEmpty());
    EXPECT_TRUE(find<QToolButton>(selector, QStringLiteral("outputMenuButton"))->isVisible());
    EXPECT_FALSE(find<TextView>(selector, QStringLiteral("selectedModelDescription"))->isVisible());
    EXPECT_FALSE(find<QWidget>(selector, QStringLiteral("firstTaskTip"))->isVisible());
}

// Each option control writes the state object and, at once, its setting;
// the blur slider writes only the state object. Values written elsewhere
// show in the controls.
TEST_F(ModelSelectorViewTest, EachOptionWritesItsSetting)
{
    ModelSelectorView& selector = showSelector(
        { QStringLiteral("Resr"), QStringLiteral("animegan"), QStringLiteral("u2net"), QStringLiteral("pen") });
    GlobalViewModel& state = selector.globalViewModel();

    choose(selector, QStringLiteral("Resr"));
    auto* scale = find<SegmentedPicker>(selector, QStringLiteral("scalePicker"));
    EXPECT_EQ(scale->label(), AppText::textScale());
    EXPECT_EQ(scale->segment(0)->text(), QStringLiteral("1X"));
    EXPECT_EQ(scale->selectedIndex(), 2) << "4X, the first value";
    QTest::mouseClick(find<QToolButton>(selector, QStringLiteral("scale2X")), Qt::LeftButton);
    EXPECT_EQ(state.selectionSize(), EnlargeOption::enlarge2X);
    EXPECT_EQ(settings().get(Keys::lastEnlargeSize), EnlargeOption::enlarge2X);
    state.setSelectionSize(EnlargeOption::enlarge1X);
    EXPECT_EQ(scale->selectedIndex(), 0);
    EXPECT_EQ(settings().get(Keys::lastEnlargeSize), EnlargeOption::enlarge1X);
    auto* denoise = find<QCheckBox>(selector, QStringLiteral("reduceDenoiseCheck"));
    EXPECT_EQ(denoise->text(), AppText::textReduceDenoise());
    QTest::mouseClick(denoise, Qt::LeftButton);
    EXPECT_TRUE(state.taskResrReduceDenoise());
    EXPECT_TRUE(settings().get(Keys::resrReduceDenoise));

    choose(selector, QStringLiteral("animegan"));
    EXPECT_EQ(find<SegmentedPicker>(selector, QStringLiteral("cartoonStylePicker"))->label(), AppText::textStyle());
    QTest::mouseClick(find<QToolButton>(selector, QStringLiteral("cartoonStyleB")), Qt::LeftButton);
    EXPECT_EQ(state.taskCartoonFaceStyle(), CartoonStyle::styleB);
    EXPECT_EQ(settings().get(Keys::cartoonFaceStyle), CartoonStyle::styleB);

    choose(selector, QStringLiteral("pen"));
    auto* pen = find<SegmentedPicker>(selector, QStringLiteral("penStylePicker"));
    EXPECT_EQ(pen->label(), AppText::textPen());
    EXPECT_EQ(pen->segment(2)->text(), AppText::textThick());
    EXPECT_EQ(pen->selectedIndex(), 1) << "normal";
    QTest::mouseClick(find<QToolButton>(selector, QStringLiteral("penThick")), Qt::LeftButton);
    EXPECT_EQ(state.taskSketchPenStyle(), SketchPenStyle::thick);
    EXPECT_EQ(settings().get(Keys::sketchPenStyle), SketchPenStyle::thick);
    auto* detail = find<QCheckBox>(selector, QStringLiteral("penDetailCheck"));
    EXPECT_EQ(detail->text(), QStringLiteral("V2"));
    EXPECT_EQ(detail->toolTip(), AppText::textVersion2WillGenerateMor());
    QTest::mouseClick(detail, Qt::LeftButton);
    EXPECT_TRUE(state.taskSketchPenDetail());
    EXPECT_TRUE(settings().get(Keys::sketchPenDetail));

    // Blur: 0 to 100, the whole value shown, nothing stored.
    choose(selector, QStringLiteral("u2net"));
    auto* slider = find<QSlider>(selector, QStringLiteral("blurSlider"));
    auto* value = find<QLabel>(selector, QStringLiteral("blurValue"));
    EXPECT_EQ(value->text(), QStringLiteral("8"));
    EXPECT_EQ(double(slider->value()) / ModelSelectorView::blurSliderSteps, 8.0);
    slider->setValue(3790);
    EXPECT_DOUBLE_EQ(state.taskSliderValue(), 37.9);
    EXPECT_EQ(value->text(), QStringLiteral("37"));
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_DOUBLE_EQ(state.taskSliderValue(), 100.0);
    EXPECT_EQ(value->text(), QStringLiteral("100"));
    state.setTaskSliderValue(0.99);
    EXPECT_EQ(value->text(), QStringLiteral("0"));
    EXPECT_EQ(slider->value(), 99);
    EXPECT_FALSE(settings().contains(Keys::blurValue));
}

// The output menu: six items bound to their settings, WebP and AVIF never
// both on; the descriptions item hides the description area.
TEST_F(ModelSelectorViewTest, OutputMenuBindsItsSettingsWithWebpAndAvifExclusive)
{
    ModelSelectorView& selector = showSelector({});
    auto* button = find<OutputOptionsMenuButton>(selector, QStringLiteral("outputMenuButton"));
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_TRUE(button->autoRaise());
    const QList<QAction*> items = button->items();
    ASSERT_EQ(items.size(), 6);
    const QStringList names { QStringLiteral("checkbox_webp"),
        QStringLiteral("checkbox_avif"),
        QStringLiteral("checkbox_file_wh"),
        QStringLiteral("checkbox_file_at"),
        QStringLiteral("preview_image_cell"),
        QStringLiteral("show_ai_model_desc") };
    const QStringList texts { AppText::textCompressOutFileToWebpFo(),
        AppText::textCompressOutFileToAvifFo(),
        AppText::textAppendWidthXHeightToFil(),
        AppText::textAppendXSizeToFilename(),
        AppText::textPreviewImageInCell(),
        AppText::textShowAiModelDescription() };
    const bool checkedFirst[] = { false, false, true, true, true, true };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->objectName(), names[i]);
        EXPECT_EQ(items[i]->text(), texts[i]);
        EXPECT_TRUE(items[i]->isCheckable());
        EXPECT_EQ(items[i]->isChecked(), checkedFirst[i]);
    }
    // Separators after AVIF and after the name items.
    const QList<QAction*> all = button->menu()->actions();
    ASSERT_EQ(all.size(), 8);
    EXPECT_TRUE(all[2]->isSeparator());
    EXPECT_TRUE(all[5]->isSeparator());

    QAction* webp = button->item(QStringLiteral("checkbox_webp"));
    QAction* avif = button->item(QStringLiteral("checkbox_avif"));
    struct Step {
        QAction* item;
        bool webp;
        bool avif;
    };
    const Step steps[] = {
        { webp, true, false },
        { avif, false, true }, // AVIF on turns WebP off
        { webp, true, false }, // and the reverse
        { webp, false, false }, // off touches nothing else
        { avif, false, true },
        { avif, false, false },
    };
    for (const Step& step : steps) {
        step.item->trigger();
        EXPECT_EQ(settings().get(Keys::checkboxWebp), step.webp);
        EXPECT_EQ(settings().get(Keys::checkboxAvif), step.avif);
        EXPECT_EQ(webp->isChecked(), step.webp);
        EXPECT_EQ(avif->isChecked(), step.avif);
    }
    // Another writer of the settings: the items follow, exclusion included.
    settings().set(Keys::checkboxAvif, true);
    settings().set(Keys::checkboxWebp, true);
    EXPECT_FALSE(settings().get(Keys::checkboxAvif));
    EXPECT_TRUE(webp->isChecked());
    EXPECT_FALSE(avif->isChecked());
    for (const QString& name : { QStringLiteral("checkbox_file_wh"), QStringLiteral("checkbox_file_at") }) {
        button->item(name)->trigger();
        EXPECT_FALSE(settings().rawValue(name).toBool()) << name.toStdString();
    }
    button->item(QStringLiteral("preview_image_cell"))->trigger();
    EXPECT_FALSE(settings().get(Keys::previewImageCell));

    auto* area = find<QWidget>(selector, QStringLiteral("modelDescriptionArea"));
    EXPECT_TRUE(area->isVisible());
    button->item(QStringLiteral("show_ai_model_desc"))->trigger();
    EXPECT_FALSE(settings().get(Keys::showAiModelDesc));
    EXPECT_FALSE(area->isVisible());
    settings().set(Keys::showAiModelDesc, true);
    EXPECT_TRUE(area->isVisible());
    EXPECT_TRUE(button->item(QStringLiteral("show_ai_model_desc"))->isChecked());
}

// "More" opens the preferences window on the models page and puts back the
// model chosen before, with its options; the stored key keeps its value.
TEST_F(ModelSelectorViewTest, MoreOpensTheModelsPageAndRestoresTheSelection)
{
    ModelSelectorView& selector = showSelector({ QStringLiteral("u2net") });
    GlobalViewModel& state = selector.globalViewModel();
    choose(selector, QStringLiteral("u2net"));
    ASSERT_EQ(settings().get(Keys::lastUseModelKey), QStringLiteral("u2net"));
    ASSERT_EQ(MWinKit::prefWin(), nullptr);

    // Two changes: to "More" and back (the selector puts it back from
    // within the first change, so both are read afterwards as restored).
    QSignalSpy changes(&state, &GlobalViewModel::selectionModelKeyChanged);
    choose(selector, ModelSelectorView::moreEntry);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(state.selectionModelKey(), QStringLiteral("u2net"));
    EXPECT_EQ(settings().get(Keys::lastUseModelKey), QStringLiteral("u2net"));
    EXPECT_EQ(
        find<QComboBox>(selector, QStringLiteral("modelMenu"))->currentData().toString(), QStringLiteral("u2net"));
    EXPECT_EQ(shownOptions(selector), QStringList { QStringLiteral("blurGroup") });

    PrefWin* window = MWinKit::prefWin();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(waitUntil([&] {
        const QWidget* page = window->prefView()->page();
        return page && page->objectName() == QStringLiteral("prefModelsPage");
    }));
    EXPECT_EQ(window->selectedItemIdentifier(), PrefTabs::prefModels);
}

// The description of the chosen model, the one-time tip while the state
// object asks for it, nothing without a model or with descriptions off.
TEST_F(ModelSelectorViewTest, DescriptionAndFirstTaskTip)
{
    ModelSelectorView& selector = showSelector({ QStringLiteral("u2net") });
    GlobalViewModel& state = selector.globalViewModel();
    auto* description = find<TextView>(selector, QStringLiteral("selectedModelDescription"));
    auto* tip = find<QWidget>(selector, QStringLiteral("firstTaskTip"));
    EXPECT_TRUE(description->isVisible());
    EXPECT_EQ(description->text(), AppText::modelDescription(QStringLiteral("RealESRGAN_x4plus")));
    EXPECT_EQ(description->lineLimit(), 3);
    EXPECT_FALSE(tip->isVisible());

    state.setIsShowFirstTimeFinishTips(true);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->findChild<TextView*>()->text(), AppText::textCongratulationsFirstTas());
    state.setSelectionModelKey(QStringLiteral("u2net"));
    EXPECT_EQ(description->text(), AppText::modelDescription(QStringLiteral("u2net")));
    // A key without texts shows its text key.
    state.setSelectionModelKey(QStringLiteral("someNewModel"));
    EXPECT_EQ(description->text(), QStringLiteral("textMDesc_someNewModel"));
    state.setSelectionModelKey(std::nullopt);
    EXPECT_FALSE(description->isVisible());
    EXPECT_FALSE(tip->isVisible());
    state.setSelectionModelKey(QStringLiteral("u2net"));
    settings().set(Keys::showAiModelDesc, false);
    EXPECT_FALSE(description->isVisible());
    EXPECT_FALSE(tip->isVisible());
}

// In both themes, for the models with the widest option rows, every control
// fits in a window of the main window's width. Grabs are kept for a look
// when LUMVANE_SHOT_DIR is set.
TEST_F(ModelSelectorViewTest, EveryModelsRowFitsInBothThemes)
{
    ModelSelectorView& selector
        = showSelector({ QStringLiteral("Resr"), QStringLiteral("u2net"), QStringLiteral("pen") });
    GlobalViewModel& state = selector.globalViewModel();
    state.setIsShowFirstTimeFinishTips(true);
    // The main window's width.
    constexpr int windowWidth = 600;
    constexpr int windowHeight = 160;
    for (const bool light : { true, false }) {
        settings().set(Keys::colorSchemeLight, light);
        for (const QString& key : { QStringLiteral("Resr"), QStringLiteral("u2net"), QStringLiteral("pen") }) {
            SCOPED_TRACE(QString(key + (light ? QStringLiteral(" light") : QStringLiteral(" dark"))).toStdString());
            choose(selector, key);
            m_window->resize(windowWidth, windowHeight);
            ASSERT_TRUE(waitUntil([&] { return m_window->width() == windowWidth; }));
            QCoreApplication::processEvents();
            const QRect row = selector.rect();
            const QList<QWidget*> controls = selector.findChildren<QWidget*>();
            for (const QWidget* control : controls) {
                if (!control->isVisible() || control->isWindow())
                    continue;
                const QRect inSelector(control->mapTo(&selector, QPoint(0, 0)), control->size());
                EXPECT_TRUE(row.contains(inSelector)) << control->objectName().toStdString();
            }
            WidgetGrab::keepShot(*m_window,
                QStringLiteral("selector-") + key + (light ? QStringLiteral("-light") : QStringLiteral("-dark")));
        }
    }
}
