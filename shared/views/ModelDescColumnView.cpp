// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/ModelDescColumnView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "interface/imageview/ImageView.h"
#include "interface/theme/TextStyle.h"
#include "interface/widgets/TextView.h"
#include "settings/AppText.h"
#include "views/MColor.h"

namespace
{

// Room between the text and the cell's edges.
constexpr int cellMarginH = 4;
// The vertical margin is part of the cell's height, so it must be counted wherever the row's
// height comes from the layout.
constexpr int cellMarginV = 6;

} // namespace

// Builds the widgets with empty texts; render() fills them from m_model at the end, so the first
// show and a later setModel() take the same path.
ModelDescColumnView::ModelDescColumnView(const RModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_name(new QLabel(this))
    , m_seal(new ImageView(ViewImage::symbol(QStringLiteral("checkmark.seal.fill")), this))
    , m_description(new TextView(QString(), this))
{
    setObjectName(QStringLiteral("modelDescCell"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(cellMarginH, cellMarginV, cellMarginH, cellMarginV);
    column->setSpacing(spacing);

    auto* title = new QHBoxLayout;
    title->setSpacing(nameSpacing);
    m_name->setObjectName(QStringLiteral("modelName"));
    QFont headline = TextStyle::body();
    headline.setBold(true);
    m_name->setFont(headline);
    title->addWidget(m_name, 0, Qt::AlignVCenter);
    m_seal->setObjectName(QStringLiteral("downloadedSeal"));
    m_seal->setForegroundColor(MColor::systemGreen());
    m_seal->fitIcon(sealWidth);
    title->addWidget(m_seal, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the seal stays right after the name instead of
    // drifting to the cell's edge.
    title->addStretch();
    column->addLayout(title);

    m_description->setObjectName(QStringLiteral("modelDescription"));
    m_description->setFont(TextStyle::footnote());
    m_description->setLineLimit(descriptionLines);
    column->addWidget(m_description);

    // Gives both texts their unselected roles before the first paint; from then on the owner of
    // the row reports each change of selection.
    setSelected(false);
    render();
}

// The row is copied, so a later change of the caller's object shows only after another call.
void ModelDescColumnView::setModel(const RModel& model)
{
    m_model = model;
    render();
}

void ModelDescColumnView::setSelected(bool selected)
{
    // Roles, not colours: the theme's palette of the moment is used.
    m_name->setForegroundRole(selected ? QPalette::HighlightedText : QPalette::Text);
    m_description->setForegroundRole(selected ? QPalette::HighlightedText : QPalette::PlaceholderText);
}

// Derives name, seal and description from m_model alone. A model that is downloading, paused or
// failed shows no seal, since the state must equal downloaded.
void ModelDescColumnView::render()
{
    m_name->setText(AppText::modelName(m_model.modelKey));
    m_seal->setVisible(m_model.state == ModelState::downloaded);
    m_description->setText(AppText::modelDescription(m_model.modelKey));
}
