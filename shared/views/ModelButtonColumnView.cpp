// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/ModelButtonColumnView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include "catalogue/ModelProfile.h"
#include "foundation/text/MText.h"
#include "foundation/text/NumberFormatting.h"
#include "interface/symbols/Symbols.h"
#include "interface/theme/TextStyle.h"
#include "models/PrefModelConfViewModel.h"
#include "settings/AppText.h"

namespace
{

// Shows one model's download state in a table cell, as a percentage, a bar and buttons. The
// controls are made once in the constructor; render() then shows those that fit the state and
// hides the others. A click only passes the cell's copy of the model to the view model and leaves
// the cell as it is; the cell changes when setModel() brings a new copy.
constexpr int cellMarginH = 4;
// The bar counts in thousandths of the download.
constexpr int progressSteps = 1000;

} // namespace

ModelButtonColumnView::ModelButtonColumnView(const RModel& model, PrefModelConfViewModel& viewModel, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_viewModel(viewModel)
    , m_percent(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_stop(makeButton(QStringLiteral("stopButton")))
    , m_delete(makeButton(QStringLiteral("deleteButton")))
    , m_downloadPrimary(makeButton(QStringLiteral("downloadPrimaryButton")))
    , m_downloadBackup(makeButton(QStringLiteral("downloadBackupButton")))
{
    setObjectName(QStringLiteral("modelButtonCell"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(cellMarginH, 0, cellMarginH, 0);
    row->setSpacing(spacing);

    m_percent->setObjectName(QStringLiteral("progressPercent"));
    // The footnote font with the system's fixed-width family: digits of equal width keep the text
    // from shifting as the percentage changes. The style hint steers the choice of a substitute if
    // that family is not found.
    QFont digits = TextStyle::footnote();
    digits.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    digits.setStyleHint(QFont::Monospace);
    m_percent->setFont(digits);
    // As wide as the widest percentage, so the bar keeps its place.
    m_percent->setMinimumWidth(QFontMetrics(digits).horizontalAdvance(percentText(1)));
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_percent, 0, Qt::AlignVCenter);

    // A thin bar: half the height the style gives it.
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setRange(0, progressSteps);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(progressMaxWidth);
    m_progress->setMinimumWidth(symbolWidth);
    // Integer division makes 0 of a height of 1, so qMax keeps the bar at least one pixel high.
    m_progress->setFixedHeight(qMax(1, m_progress->sizeHint().height() / 2));
    row->addWidget(m_progress, 1, Qt::AlignVCenter);

    m_stop->setText(MText::sysStop());
    m_stop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The handlers read m_model at the time of the click, so they act on the model setModel() set
    // last, not on the one given to the constructor.
    connect(m_stop, &QToolButton::clicked, this, [this] { m_viewModel.cancelDownload(m_model); });

    m_delete->setIcon(Symbols::icon(QStringLiteral("trash")));
    m_delete->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_delete->setAccessibleName(MText::sysDelete());
    connect(m_delete, &QToolButton::clicked, this, [this] { m_viewModel.deleteModel(m_model); });

    const QIcon download = Symbols::icon(QStringLiteral("icloud.and.arrow.down"));
    m_downloadPrimary->setIcon(download);
    m_downloadPrimary->setText(AppText::localizedAppText(QStringLiteral("A")));
    m_downloadPrimary->setToolTip(AppText::textClickToDownloadAiModel());
    // The flag is the only difference between the two downloads: false from this button, true from
    // the backup one.
    connect(m_downloadPrimary, &QToolButton::clicked, this, [this] { m_viewModel.downloadModel(m_model, false); });
    m_downloadBackup->setIcon(download);
    m_downloadBackup->setText(AppText::localizedAppText(QStringLiteral("B")));
    m_downloadBackup->setToolTip(AppText::textDownloadFromBackupServer());
    connect(m_downloadBackup, &QToolButton::clicked, this, [this] { m_viewModel.downloadModel(m_model, true); });

    for (QToolButton* button : { m_stop, m_delete, m_downloadPrimary, m_downloadBackup })
        row->addWidget(button, 0, Qt::AlignVCenter);
    // Hidden controls take no room in the layout; the stretch takes up what is left over, so the
    // visible ones stay together at the left.
    row->addStretch();

    setSelected(false);
    render();
}

// Runs from the constructor's initialiser list, before the later fields are set, so it may rely on
// the QWidget base only and must not read other members.
QToolButton* ModelButtonColumnView::makeButton(const QString& objectName)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setAutoRaise(false);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(symbolWidth, symbolWidth));
    // Tab reaches the button, but a click does not move the keyboard focus to it.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void ModelButtonColumnView::setModel(const RModel& model)
{
    m_model = model;
    render();
}

// Only the percentage is text drawn straight on the cell's background, so it alone has to change
// colour with the selection.
void ModelButtonColumnView::setSelected(bool selected)
{
    m_percent->setForegroundRole(selected ? QPalette::HighlightedText : QPalette::PlaceholderText);
}

QString ModelButtonColumnView::percentText(float progress) { return NumberExt::asPercent(double(progress), 1, 1); }

void ModelButtonColumnView::render()
{
    const ModelState state = m_model.state;
    const bool downloading = state == ModelState::downloading;
    m_percent->setVisible(downloading);
    m_progress->setVisible(downloading);
    m_stop->setVisible(downloading);
    // Outside a download the hidden label and bar keep their last values; the call that shows them
    // again also renews them.
    if (downloading) {
        m_percent->setText(percentText(m_model.progress));
        // A progress of 0.4567 gives 456.7, rounded to 457. The bounds matter because QProgressBar
        // ignores a value outside its range, which would leave the bar at its old position.
        m_progress->setValue(qBound(0, qRound(double(m_model.progress) * progressSteps), progressSteps));
    }
    // A downloaded model with the shipped key gets no delete button, and since its state offers no
    // download either, its cell is empty.
    m_delete->setVisible(state == ModelState::downloaded && m_model.modelKey != ModelKeys::shipped);
    // A failed install (error) offers the downloads again, as a model that
    // was never downloaded does: a new download starts from nothing.
    const bool offersDownload
        = state == ModelState::notDownload || state == ModelState::pause || state == ModelState::error;
    m_downloadPrimary->setVisible(offersDownload);
    m_downloadBackup->setVisible(offersDownload);
}
