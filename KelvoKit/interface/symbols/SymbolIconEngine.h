// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QIconEngine>
#include <QString>

#include "interface/theme/Color.h"

// Draws one symbol of the symbol table for a QIcon, at whatever size the icon
// is asked for. The colour is resolved at each drawing: the given one, or the
// application palette's text colour (Disabled and Selected modes take their
// roles), so icons follow the theme. Made by Symbols::icon; main thread.
class SymbolIconEngine final : public QIconEngine
{
public:
    SymbolIconEngine(QString name, std::optional<Color> color);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override { return false; }

private:
    QColor colorFor(QIcon::Mode mode) const;

    QString m_name;
    std::optional<Color> m_color;
};
