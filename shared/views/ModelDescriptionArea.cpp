// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/ModelDescriptionArea.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "interface/theme/Color.h"
#include "interface/widgets/MViewSysLineSp.h"
#include "interface/widgets/TextView.h"
#include "interface/modifiers/ViewModifiers.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/AppText.h"
#include "views/ModelSelectorView.h"

// Shows the text of the selected model and, below it, a tip, both driven by the global state
// object. The constructor builds the two widgets once, connects the two change signals it depends
// on to render(), and calls render() itself, because the signals report later changes only.
// render() reads the state afresh each time, so it doesn't matter which signal came first. The
// widgets start without a parent and must be in the layout before render() shows them, or they
// would open as windows of their own.
ModelDescriptionArea::ModelDescriptionArea(GlobalViewModel& globalViewModel, QWidget* parent)
    : QWidget(parent)
    , m_globalViewModel(globalViewModel)
    , m_description(new TextView)
    , m_tip(new QWidget)
{
    setObjectName(QStringLiteral("modelDescriptionArea"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    m_description->setObjectName(QStringLiteral("selectedModelDescription"));
    ViewExt::sysMultiLines(m_description, lines, lineSpacing);
    // The dim level of the palette, read when it paints.
    m_description->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_description);

    m_tip->setObjectName(QStringLiteral("firstTaskTip"));
    auto* tipRow = new QHBoxLayout(m_tip);
    tipRow->setContentsMargins(tipPadding, tipPadding, tipPadding, tipPadding);
    auto* tipText = new TextView(AppText::textCongratulationsFirstTas());
    tipText->setObjectName(QStringLiteral("firstTaskTipText"));
    ViewExt::sysMultiLines(tipText, lines, lineSpacing);
    tipRow->addWidget(tipText);
    ViewModifiers::sysRoundBG(m_tip, tipCornerRadius, Color(Color::MSysBG().nsColor().alpha(tipBackgroundOpacity)));
    column->addWidget(m_tip);

    connect(&globalViewModel, &GlobalViewModel::selectionModelKeyChanged, this, &ModelDescriptionArea::render);
    connect(&globalViewModel, &GlobalViewModel::isShowFirstTimeFinishTipsChanged, this, &ModelDescriptionArea::render);
    render();
}

// With no key both parts are hidden. With the "More" entry the description is hidden, but the tip
// may still show, as it needs just a key and its flag.
void ModelDescriptionArea::render()
{
    const std::optional<QString> key = m_globalViewModel.selectionModelKey();
    const bool isModel = key && *key != ModelSelectorView::moreEntry;
    // The text is left as it was when no model is selected; the hiding below keeps the old
    // description off the screen.
    if (isModel)
        m_description->setText(AppText::modelDescription(*key));
    m_description->setVisible(isModel);
    m_tip->setVisible(key && m_globalViewModel.isShowFirstTimeFinishTips());
}
