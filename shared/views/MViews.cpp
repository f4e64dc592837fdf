// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/MViews.h"

#include "interface/imageview/ImageView.h"
#include "interface/progress/ProgressSpinner.h"
#include "views/MColor.h"

namespace
{

// Builds both symbol views, so that they differ only in symbol, colour and object name. A parent,
// when given, owns the view; without one the caller must see to its deletion.
ImageView* symbolView(const QString& name, const Color& color, const QString& objectName, QWidget* parent)
{
    auto* view = new ImageView(ViewImage::symbol(name), parent);
    view->setObjectName(objectName);
    view->setForegroundColor(color);
    view->fitIcon(MViews::symbolSize);
    return view;
}

} // namespace

ProgressSpinner* MViews::progressSmall(QWidget* parent)
{
    // Same ownership as the symbol views. The fixed object name is shared by each spinner made
    // here, so it does not tell two under one parent apart.
    auto* spinner = new ProgressSpinner(ProgressSpinner::ControlSize::small, parent);
    spinner->setObjectName(QStringLiteral("progressSmall"));
    return spinner;
}

ImageView* MViews::checkmarkGreen(QWidget* parent)
{
    return symbolView(QStringLiteral("checkmark"), MColor::systemGreen(), QStringLiteral("checkmarkGreen"), parent);
}

ImageView* MViews::warningYellow(QWidget* parent)
{
    return symbolView(QStringLiteral("exclamationmark.triangle.fill"),
        MColor::systemYellow(),
        QStringLiteral("warningYellow"),
        parent);
}
