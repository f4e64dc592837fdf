// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuickActionView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "foundation/identity/KelvoApp.h"
#include "foundation/system/Bundle.h"
#include "foundation/text/MText.h"
#include "interface/imageview/ImageView.h"
#include "interface/progress/ProgressSpinner.h"
#include "interface/symbols/Symbols.h"
#include "interface/widgets/DefaultAction.h"
#include "interface/widgets/WindowExt.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskListModel.h"
#include "settings/AppText.h"
#include "views/MViews.h"
#include "views/MWinKit.h"
#include "views/MainTableView.h"
#include "views/ModelSelectorView.h"
#include "views/PrefTabs.h"

namespace
{

// The application icon of the resources; the bundle's "AppIcon" when the
// staged sizes are missing.
ViewImage applicationIcon()
{
    if (const auto url
        = Bundle::main().url(QStringLiteral("AppIcon-128"), QStringLiteral("png"), QStringLiteral("icons"))) {
        ViewImage icon = ViewImage::local(*url);
        // A file that is found but yields no picture falls through to the same fallback as a
        // missing one, so the header does not end up with an empty icon from here.
        if (!icon.isEmpty())
            return icon;
    }
    return ViewImage::path(QStringLiteral("AppIcon"));
}

// The button is returned without a parent; the caller has to put it in a layout, whose widget then
// owns it. The size is a minimum, not a fixed one, so a longer translated text can still widen the
// button.
QPushButton* largeButton(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setMinimumSize(QuickActionView::largeButtonMinWidth, QuickActionView::largeButtonHeight);
    return button;
}

} // namespace

// Builds the whole widget tree first, then connects the state object's signals, then fills the
// panel once. That order matters: showFileArea() and showActionRow() use the member widgets
// without checking them, so each must exist before the first signal or call. The state object is
// held by reference and has to outlive this window.
QuickActionView::QuickActionView(GlobalViewModel& globalViewModel, QWidget* parent)
    : QWidget(parent)
    , m_globalViewModel(globalViewModel)
{
    setObjectName(QStringLiteral("quickActionView"));
    setWindowTitle(KelvoApp::appDisplayName());
    setFixedSize(maxWidth, maxHeight);

    // Scrolls when the content does not fit, without showing scroll bars.
    m_scrollView = new QScrollArea;
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The content is stretched to the viewport but not below its own minimum height; when the
    // viewport is lower than contentHeight, the difference is what scrolls.
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(padding, padding, padding, padding);
    outer->addWidget(m_scrollView);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    content->setMinimumHeight(contentHeight);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(makeHeader());

    // The file area: the spinner while the files are read, the table once
    // there are files. It takes the room the controls leave.
    auto* fileArea = new QWidget;
    fileArea->setObjectName(QStringLiteral("fileArea"));
    auto* fileStack = new QVBoxLayout(fileArea);
    fileStack->setContentsMargins(0, 0, 0, 0);
    // Spinner, file list and notice share one column and all stay in it; showFileArea() decides
    // which are visible, and a hidden one takes no room.
    m_loadingSpinner = MViews::progressSmall();
    fileStack->addWidget(m_loadingSpinner, 0, Qt::AlignHCenter | Qt::AlignTop);
    m_fileList = new QWidget;
    m_fileList->setObjectName(QStringLiteral("fileList"));
    auto* fileListStack = new QVBoxLayout(m_fileList);
    fileListStack->setContentsMargins(0, 0, 0, 0);
    fileListStack->setSpacing(fileAreaSpacing);
    m_table = new MainTableView(m_globalViewModel, 0);
    fileListStack->addWidget(m_table);
    fileStack->addWidget(m_fileList, 1);
    // The files that gave no row, each with the reason.
    m_leftOutNotice = new QLabel;
    m_leftOutNotice->setObjectName(QStringLiteral("leftOutNotice"));
    // File names go into this text. As plain text, a name such as "<b>x</b>.png" shows literally
    // instead of being read as markup.
    m_leftOutNotice->setTextFormat(Qt::PlainText);
    // Long names are cut rather than widening the fixed panel.
    m_leftOutNotice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_leftOutNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileStack->addWidget(m_leftOutNotice, 0, Qt::AlignTop);
    stack->addWidget(fileArea, 1);

    auto* controls = new QVBoxLayout;
    controls->setSpacing(controlsSpacing);
    m_modelSelector = new ModelSelectorView(m_globalViewModel);
    controls->addWidget(m_modelSelector);
    controls->addWidget(makeActionRow());
    stack->addLayout(controls);
    // The scroll area takes ownership of the content here, once its layout is complete.
    m_scrollView->setWidget(content);

    // A state change refreshes both parts, because the Start button also depends on whether the
    // files are still being read. With this window as the receiver, the connections end when it is
    // destroyed, though the state object lives on.
    connect(&m_globalViewModel, &GlobalViewModel::stateChanged, this, &QuickActionView::showFileArea);
    connect(&m_globalViewModel, &GlobalViewModel::stateChanged, this, &QuickActionView::showActionRow);
    connect(&m_globalViewModel, &GlobalViewModel::fileUrlsChanged, this, &QuickActionView::showFileArea);
    connect(&m_globalViewModel, &GlobalViewModel::leftOutFilesChanged, this, &QuickActionView::showFileArea);
    connect(&m_globalViewModel, &GlobalViewModel::qaStateChanged, this, &QuickActionView::showActionRow);
    connect(&m_globalViewModel, &GlobalViewModel::actionImgsChanged, this, &QuickActionView::showActionRow);
    // The signals report only later changes. The request may have been handed over before this
    // window was made, so the current state is read once by hand.
    showFileArea();
    showActionRow();

    // Escape answers as Close does, in every state of the request.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("escapeShortcut"));
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, &m_globalViewModel, &GlobalViewModel::cancelQuickAction);

    // Opens in the middle of its screen every time, whatever the window
    // manager's placement would be.
    WindowExt::moveToCenter(this);
}

QuickActionView::~QuickActionView() = default;

QWidget* QuickActionView::makeHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(headerSpacing);

    auto* icon = new ImageView(applicationIcon());
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->fitIcon(iconWidth);
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* titles = new QHBoxLayout;
    titles->setSpacing(titleSpacing);
    auto* title = new QLabel(AppText::localizedAppText(QStringLiteral("Lumvane+")));
    title->setObjectName(QStringLiteral("title"));
    QFont font = title->font();
    // The size is set on a copy of the label's own font, so the family stays that of the program's
    // style.
    font.setPixelSize(titlePixelSize);
    font.setWeight(QFont::Normal);
    title->setFont(font);
    titles->addWidget(title, 0, Qt::AlignVCenter);
    row->addLayout(titles);
    row->addStretch(1);

    auto* gear = new QPushButton;
    gear->setObjectName(QStringLiteral("prefButton"));
    gear->setIcon(Symbols::icon(QStringLiteral("gearshape")));
    gear->setToolTip(MText::sysPreferences());
    connect(gear, &QPushButton::clicked, this, [] { MWinKit::showPrefWin(nullptr, PrefTabs::prefGenerate); });
    row->addWidget(gear, 0, Qt::AlignVCenter);
    return header;
}

// Creates the controls of every request state side by side; showActionRow() then shows those that
// fit. The stretches at both ends keep whatever is visible centred.
QWidget* QuickActionView::makeActionRow()
{
    auto* actionRow = new QWidget;
    actionRow->setObjectName(QStringLiteral("actionRow"));
    // As tall as a button in every state, so the controls above stay put.
    actionRow->setMinimumHeight(largeButtonHeight);
    auto* row = new QHBoxLayout(actionRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);

    m_startButton = largeButton(AppText::textStartEnhance(), QStringLiteral("startButton"));
    DefaultAction::attach(m_startButton);
    connect(m_startButton, &QPushButton::clicked, this, &QuickActionView::start);
    row->addWidget(m_startButton);

    m_closeButton = largeButton(MText::sysClose(), QStringLiteral("closeButton"));
    connect(m_closeButton, &QPushButton::clicked, &m_globalViewModel, &GlobalViewModel::cancelQuickAction);
    row->addWidget(m_closeButton);

    m_stopButton = largeButton(MText::sysStop(), QStringLiteral("stopButton"));
    connect(m_stopButton, &QPushButton::clicked, this, &QuickActionView::stop);
    row->addWidget(m_stopButton);

    m_stoppingNotice = new QWidget;
    m_stoppingNotice->setObjectName(QStringLiteral("stoppingNotice"));
    auto* stopping = new QHBoxLayout(m_stoppingNotice);
    stopping->setContentsMargins(0, 0, 0, 0);
    stopping->setSpacing(stoppingSpacing);
    stopping->addWidget(MViews::progressSmall(), 0, Qt::AlignVCenter);
    auto* notice = new QLabel(MText::sysStopping() + QStringLiteral(" ..."));
    notice->setObjectName(QStringLiteral("stoppingText"));
    stopping->addWidget(notice, 0, Qt::AlignVCenter);
    row->addWidget(m_stoppingNotice);

    row->addStretch(1);
    return actionRow;
}

// Works everything out afresh from the state object, so any of the connected signals may call it,
// in any order and repeatedly. While loading only the spinner shows; afterwards the table shows if
// there are files and the notice if some were left out, possibly both.
void QuickActionView::showFileArea()
{
    const bool loading = m_globalViewModel.state() == XStateQuickAction::loadingDetails;
    m_loadingSpinner->setVisible(loading);
    const bool listed = !loading && !m_globalViewModel.fileUrls().isEmpty();
    m_fileList->setVisible(listed);
    const QList<LeftOutFile> leftOut = m_globalViewModel.leftOutFiles();
    QStringList files;
    for (const LeftOutFile& file : leftOut)
        files << QStringLiteral("%1 (%2)").arg(file.file.lastPathComponent(), LeftOutFile::localizedText(file.reason));
    const QString all = AppText::textFilesLeftOut() + QLatin1Char('\n') + files.join(QLatin1Char('\n'));
    if (listed) {
        // Beside the table one line, so the controls keep their place; the
        // whole list in the tooltip.
        const QString line = AppText::textFilesLeftOut() + QLatin1Char(' ') + files.join(QStringLiteral(", "));
        // The width is computed from the fixed panel less its margins, not asked of the label: the
        // first call comes from the constructor, before the layout has given the label its final
        // width.
        m_leftOutNotice->setText(
            m_leftOutNotice->fontMetrics().elidedText(line, Qt::ElideRight, maxWidth - 2 * padding));
        m_leftOutNotice->setToolTip(all);
    } else {
        m_leftOutNotice->setText(all);
        // Clears a tooltip left from an earlier pass in which the table was listed; here the label
        // already carries the full text.
        m_leftOutNotice->setToolTip(QString());
    }
    // The text above is set even when no file was left out and then consists of the heading alone;
    // hiding the label keeps that from showing.
    m_leftOutNotice->setVisible(!loading && !leftOut.isEmpty());
}

// Maps the request state to the row: idle gives Close and perhaps Start, processing gives Stop,
// interrupt gives the stopping notice.
void QuickActionView::showActionRow()
{
    const QAState state = m_globalViewModel.qaState();
    // Once the files are read, Start is offered only while there is a row:
    // a request without one would end having done nothing.
    const bool loading = m_globalViewModel.state() == XStateQuickAction::loadingDetails;
    const bool hasRows = !m_globalViewModel.rowsModel()->rows().isEmpty();
    // While idle and loading, Start is visible but disabled, even with no rows yet. Once loading
    // ends with two rows it is enabled; with none it disappears and Close stands alone.
    m_startButton->setVisible(state == QAState::idle && (loading || hasRows));
    m_closeButton->setVisible(state == QAState::idle);
    m_stopButton->setVisible(state == QAState::processing);
    m_stoppingNotice->setVisible(state == QAState::interrupt);
    // Started before the files are read, the request would complete with
    // none of them.
    m_startButton->setEnabled(!loading);
}

// Checks the rows again at the moment of the click. It does not check for loading, and relies on
// the button being disabled then.
void QuickActionView::start()
{
    if (m_globalViewModel.rowsModel()->rows().isEmpty())
        return;
    m_globalViewModel.runQuickAction();
}

// Only sets the state and returns without waiting for the run to end. The row changes from Stop to
// the notice when qaStateChanged reaches showActionRow().
void QuickActionView::stop() { m_globalViewModel.setQaState(QAState::interrupt); }

// Closing the window by its frame also ends the request, as Close and Escape do. It does not check
// whether one of them has cancelled already, so cancelQuickAction() has to bear a repeated call.
// The event is accepted in every state, a running one included.
void QuickActionView::closeEvent(QCloseEvent* event)
{
    m_globalViewModel.cancelQuickAction();
    event->accept();
}
