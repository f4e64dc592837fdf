// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContentView.h"

#include <QVBoxLayout>

#include "DragFileSupport.h"
#include "MainActionButtonView.h"
#include "MainBottomStateView.h"
#include "OutputFolderView.h"
#include "ToastView.h"
#include "foundation/system/SettingsStore.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/Keys.h"
#include "views/MainTableView.h"
#include "views/ModelSelectorView.h"

namespace
{

// Stacks the main window's content in two nested layouts: an inner one for the working area and an
// outer one that puts the tip bar below it. The constructor builds the widgets, then connects two
// signals, and two small methods reread the state on each relevant change to show or hide the
// output-folder row and the tip bar. Both methods use widget pointers, so the widgets must exist
// before they are called.
constexpr double tableCorner = 6;

} // namespace

ContentView::ContentView(GlobalViewModel& globalViewModel, SettingsStore& settings, QWidget* parent)
    : QWidget(parent)
    , m_globalViewModel(globalViewModel)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("contentView"));
    m_workingArea = new QWidget(this);
    m_workingArea->setObjectName(QStringLiteral("workingArea"));
    auto* inner = new QVBoxLayout(m_workingArea);
    inner->setSpacing(spacing);
    inner->setContentsMargins(paddingSides, paddingTop, paddingSides, paddingBottom);
    inner->addWidget(new MainTableView(m_globalViewModel, tableCorner, m_workingArea), 1);
    inner->addWidget(new ModelSelectorView(m_globalViewModel, m_workingArea));
    m_outputFolder = new OutputFolderView(m_globalViewModel, m_workingArea);
    inner->addWidget(m_outputFolder);
    inner->addWidget(new MainActionButtonView(m_globalViewModel, m_workingArea));
    // Installed on the working area alone, so the tip bar takes no drops.
    DragFileSupport::install(m_workingArea, m_globalViewModel);
    // Not added to the layout, so it takes no room there; made last, it stacks above its siblings.
    m_toast = new ToastView(m_globalViewModel, m_workingArea);

    m_tipBar = new MainBottomStateView(this);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_workingArea, 1);
    outer->addWidget(m_tipBar);

    connect(&m_globalViewModel,
        &GlobalViewModel::outputHistorysChanged,
        this,
        &ContentView::showOutputFolderWhileRemembered);
    connect(&m_settings, &SettingsStore::changed, this, [this](const QString& key) {
        if (key == Keys::embedFinderBottomTips.name)
            showTipBarBySetting();
    });
    // The signals report only later changes, so the first visibility is set by hand.
    showOutputFolderWhileRemembered();
    showTipBarBySetting();
}

ContentView::~ContentView() = default;

void ContentView::showOutputFolderWhileRemembered()
{
    m_outputFolder->setVisible(!m_globalViewModel.outputHistorys().isEmpty());
}

void ContentView::showTipBarBySetting() { m_tipBar->setVisible(m_settings.get(Keys::embedFinderBottomTips)); }
