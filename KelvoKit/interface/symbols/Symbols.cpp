// SPDX-License-Identifier: GPL-3.0-or-later
#include "Symbols.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QFontMetricsF>
#include <QPainter>

#include "foundation/identity/KelvoKit.h"
#include "interface/symbols/SymbolIconEngine.h"

namespace
{

struct Entry {
    const char* name;
    char32_t glyph;
};

// Symbol name -> Font Awesome 4.7 code point (the font's own glyph name in
// the comment). Where the font has no picture of the same thing, the
// nearest one that says the same to a user.
constexpr std::array table {
    Entry { "arrow.right.circle", 0xF18E }, // arrow-circle-o-right
    Entry { "arrow.uturn.backward", 0xF112 }, // reply
    Entry { "brain.head.profile", 0xF2DB }, // microchip
    Entry { "checkmark", 0xF00C }, // check
    Entry { "checkmark.seal.fill", 0xF058 }, // check-circle
    Entry { "chevron.right", 0xF054 }, // chevron-right
    Entry { "delete.left", 0xF2D4 }, // window-close-o
    Entry { "doc.badge.gearshape", 0xF0F6 }, // file-text-o
    Entry { "exclamationmark.icloud", 0xF06A }, // exclamation-circle
    Entry { "exclamationmark.triangle.fill", 0xF071 }, // exclamation-triangle
    Entry { "eye", 0xF06E }, // eye
    Entry { "filemenu.and.cursorarrow", 0xF245 }, // mouse-pointer
    Entry { "folder", 0xF114 }, // folder-o
    Entry { "gear", 0xF013 }, // cog
    Entry { "gearshape", 0xF013 }, // cog
    Entry { "icloud.and.arrow.down", 0xF0ED }, // cloud-download
    Entry { "info.circle", 0xF05A }, // info-circle
    Entry { "photo", 0xF03E }, // picture-o
    Entry { "plus", 0xF067 }, // plus
    Entry { "plus.app", 0xF196 }, // plus-square-o
    Entry { "plus.rectangle", 0xF196 }, // plus-square-o
    Entry { "plus.viewfinder", 0xF05B }, // crosshairs
    Entry { "sparkles.rectangle.stack", 0xF24D }, // clone
    Entry { "trash", 0xF014 }, // trash-o
};

} // namespace

namespace Symbols
{

std::optional<char32_t> glyph(const QString& name)
{
    const auto it
        = std::find_if(table.begin(), table.end(), [&name](const Entry& e) { return name == QLatin1String(e.name); });
    if (it == table.end())
        return std::nullopt;
    return it->glyph;
}

QStringList names()
{
    QStringList list;
    for (const Entry& e : table)
        list << QString::fromLatin1(e.name);
    list.sort();
    return list;
}

QFont font(int pixelSize)
{
    KelvoKit::registerFontAwesome();
    QFont f(QString::fromLatin1(fontFamily));
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setPixelSize(std::max(1, pixelSize));
    return f;
}

void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color)
{
    const std::optional<char32_t> code = glyph(name);
    if (!code || rect.isEmpty())
        return;
    const QString text = QString::fromUcs4(&*code, 1);
    // Size the glyph by its own outline so that it fills the rectangle's
    // shorter side the way a picture would.
    QFont f = font(100);
    const QRectF box = QFontMetricsF(f).tightBoundingRect(text);
    if (box.isEmpty())
        return;
    const double scale = std::min(rect.width() / box.width(), rect.height() / box.height());
    f.setPixelSize(std::max(1, int(100 * scale)));
    const QRectF fitted = QFontMetricsF(f).tightBoundingRect(text);
    painter.save();
    painter.setFont(f);
    painter.setPen(color);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF origin = rect.center() - fitted.center();
    painter.drawText(origin, text);
    painter.restore();
}

QIcon icon(const QString& name, std::optional<Color> color)
{
    if (!glyph(name))
        return {};
    return QIcon(new SymbolIconEngine(name, std::move(color)));
}

} // namespace Symbols
