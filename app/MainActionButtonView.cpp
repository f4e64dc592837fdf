// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainActionButtonView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

#include "MainWindowText.h"
#include "foundation/text/MText.h"
#include "interface/widgets/DefaultAction.h"
#include "interface/progress/ProgressSpinner.h"
#include "interface/symbols/Symbols.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/TaskViewModel.h"

namespace
{

// Builds the row of buttons under the image table and keeps it in step with the task. The state
// lives in the state object: a press calls into it or moves the task to stopping, its change
// signals lead to refresh(), and refresh() sets text, visibility and shortcuts anew from what it
// reads. label() and mainAction() choose by the same state, so a change to one usually needs the
// matching change in the other.
constexpr int topPadding = 6;
constexpr int stoppingSpacing = 10;
constexpr int largeHeight = 32;
constexpr int mainMinimumWidth = 220;
constexpr int iconSize = 16;

QToolButton* symbolButton(const QString& symbol, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(Symbols::icon(symbol));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setFixedSize(largeHeight, largeHeight);
    return button;
}

} // namespace

MainActionButtonView::MainActionButtonView(GlobalViewModel& globalViewModel, QWidget* parent)
    : QWidget(parent)
    , m_globalViewModel(globalViewModel)
{
    setObjectName(QStringLiteral("mainActionButtonView"));
    m_main = new QPushButton(this);
    m_main->setObjectName(QStringLiteral("mainButton"));
    m_main->setMinimumSize(mainMinimumWidth, largeHeight);
    // The button gets a layout of its own so that the spinner and its text can lie on top of it
    // while its own text is empty.
    auto* stoppingLayout = new QHBoxLayout(m_main);
    stoppingLayout->setSpacing(stoppingSpacing);
    m_stopping = new QWidget(m_main);
    m_stopping->setObjectName(QStringLiteral("stoppingLabel"));
    // Mouse events go through to the button beneath instead of ending at the overlay.
    m_stopping->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* stoppingRow = new QHBoxLayout(m_stopping);
    stoppingRow->setSpacing(stoppingSpacing);
    stoppingRow->setContentsMargins(0, 0, 0, 0);
    stoppingRow->addStretch();
    stoppingRow->addWidget(new ProgressSpinner(ProgressSpinner::ControlSize::small, m_stopping));
    stoppingRow->addWidget(new QLabel(MText::sysStopping(), m_stopping));
    stoppingRow->addStretch();
    stoppingLayout->addWidget(m_stopping);
    connect(m_main, &QPushButton::clicked, this, &MainActionButtonView::mainAction);
    DefaultAction::attach(m_main);

    m_add = symbolButton(QStringLiteral("plus"), QStringLiteral("addButton"), this);
    connect(m_add, &QToolButton::clicked, this, [this] { m_globalViewModel.chooseImages(); });
    m_reveal = symbolButton(QStringLiteral("chevron.right"), QStringLiteral("revealButton"), this);
    m_reveal->setToolTip(MainWindowText::textOpenOutputFolder());
    connect(m_reveal, &QToolButton::clicked, this, [this] { m_globalViewModel.revealResultsInFinder(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, topPadding, 0, 0);
    row->addStretch();
    row->addWidget(m_main);
    row->addWidget(m_add);
    row->addWidget(m_reveal);
    row->addStretch();

    for (auto signal : { &GlobalViewModel::taskActionStateChanged,
             &GlobalViewModel::outputFolderChanged,
             &GlobalViewModel::actionImgsChanged }) {
        // Three signals lead to one slot because the label depends on all three values: task
        // state, output folder and rows.
        connect(&m_globalViewModel, signal, this, &MainActionButtonView::refresh);
    }
    refresh();
}

MainActionButtonView::~MainActionButtonView() = default;

// The order of the tests matters: stopping and running win over everything, then a missing folder,
// then the rows. For example, inited with rows but no folder gives textSelectOutputFolderThenS,
// inited with both gives textStartProcessImages, and finished with both falls through to
// textSelectImages.
QString MainActionButtonView::label(ActionTaskState state, bool hasOutputFolder, bool hasRows)
{
    if (state == ActionTaskState::stopping)
        return {};
    if (state == ActionTaskState::running)
        return MainWindowText::textStopTask();
    if (!hasOutputFolder)
        return hasRows ? MainWindowText::textSelectOutputFolderThenS() : MainWindowText::textSelectImages();
    if (hasRows && state != ActionTaskState::finished)
        return MainWindowText::textStartProcessImages();
    return MainWindowText::textSelectImages();
}

void MainActionButtonView::mainAction()
{
    if (m_globalViewModel.actionImgs().isEmpty()) {
        m_globalViewModel.chooseImages();
        return;
    }
    switch (m_globalViewModel.taskActionState()) {
    case ActionTaskState::running:
        // The local shared pointer keeps the task alive through both calls; without a task the
        // press does nothing.
        if (const std::shared_ptr<TaskViewModel> task = m_globalViewModel.taskViewModel()) {
            task->setActionState(ActionTaskState::stopping);
            // The task and the state object each hold a state, so both are moved to stopping.
            m_globalViewModel.setTaskActionState(ActionTaskState::stopping);
        }
        return;
    case ActionTaskState::finished:
        m_globalViewModel.chooseImages();
        return;
    case ActionTaskState::stopping:
        // refresh() disables the button in this state, so only a direct call of mainAction() gets
        // here.
        return;
    case ActionTaskState::inited:
        // A missing output folder is not checked here; startTask() is called either way.
        m_globalViewModel.startTask();
        return;
    }
}

void MainActionButtonView::refresh()
{
    const ActionTaskState state = m_globalViewModel.taskActionState();
    const bool stopping = state == ActionTaskState::stopping;
    // While stopping this sets an empty text, which leaves the button's face to the spinner row
    // shown next.
    m_main->setText(
        label(state, m_globalViewModel.outputFolder().has_value(), !m_globalViewModel.actionImgs().isEmpty()));
    m_stopping->setVisible(stopping);
    m_main->setEnabled(!stopping);
    // Return presses it only while no task runs.
    const bool returnPresses = state == ActionTaskState::inited || state == ActionTaskState::finished;
    // The shortcuts are looked up among the button's direct children on each refresh, as no
    // pointer to them is kept. Disabling them stops a key press from ending a running task, while
    // a click still can.
    for (QShortcut* shortcut : m_main->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
        shortcut->setEnabled(returnPresses);
    m_reveal->setVisible(state == ActionTaskState::finished);
}
