// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileIcons.h"

#include <cmath>

#include <QJsonValue>
#include <QLabel>

#include "foundation/files/JSONKit.h"
#include "foundation/identity/KelvoKit.h"
#include "foundation/text/LibraryBundle.h"
#include "interface/symbols/CodePoint.h"

namespace
{

// Chooses an icon-font glyph for a file name from a JSON icon theme and can put it into a label.
// The constructor loads the theme into m_jsonMap, and the lookups only read it. glyph goes from
// the extension to a definition key and from there to character, font and colour; getFileTypeIcon
// draws that result. If the theme cannot be loaded the map stays empty, so glyph gives none and
// the widget is blank.
const QString defaultDefinition = QStringLiteral("_file");
const QString defaultColor = QStringLiteral("#d28445");
constexpr char32_t fallbackGlyph = 0xF011;
constexpr double lightenBy = 0.1;

struct Family {
    QString name;
    double divisor;
};

// Turns the theme's short font ids into family names; an unknown id is taken as the family name
// itself. The divisor scales the requested size: 12 in "fi" becomes 12 / 1.2 = 10 pixels.
Family familyOf(const QString& fontId)
{
    if (fontId == QLatin1String("fi"))
        return { QStringLiteral("file-icons"), 1.2 };
    if (fontId == QLatin1String("fa"))
        return { QStringLiteral("FontAwesome"), 1.0 };
    if (fontId == QLatin1String("mf"))
        return { QStringLiteral("mfixx"), 1.0 };
    if (fontId == QLatin1String("devicons"))
        return { QStringLiteral("DevOpicons"), 1.2 };
    return { fontId, 1.0 };
}

// The text after the last dot of the last path component; "" when none.
QString extensionOf(const QString& fileName)
{
    // A bare name such as "a.txt" becomes "/a.txt", so fileURLWithPath is given an absolute path
    // either way.
    const QString path = fileName.startsWith(QLatin1Char('/')) ? fileName : QLatin1Char('/') + fileName;
    return Url::fileURLWithPath(path, false).pathExtension();
}

} // namespace

FileIcons& FileIcons::shared()
{
    static FileIcons instance;
    return instance;
}

FileIcons::FileIcons()
{
    const std::optional<Url> url = libraryBundle().url(QStringLiteral("file-icons-icon-theme"), QStringLiteral("json"));
    if (!url)
        return;
    const std::optional<QJsonValue> theme = JSONKit::parse(*url);
    if (theme && theme->isObject())
        m_jsonMap = theme->toObject();
}

std::optional<FileIconGlyph> FileIcons::glyph(const QString& fileName, double fontSize) const
{
    const QString extension = extensionOf(fileName);
    QString key = defaultDefinition;
    const QJsonValue extensions = m_jsonMap.value(QStringLiteral("fileExtensions"));
    // The key match is case-sensitive, and an extension the theme does not list keeps "_file".
    if (extensions.isObject() && extensions.toObject().contains(extension))
        key = extensions.toObject().value(extension).toString();
    const QJsonValue definitions = m_jsonMap.value(QStringLiteral("iconDefinitions"));
    if (!definitions.isObject() || !definitions.toObject().contains(key))
        return std::nullopt;

    const QJsonObject definition = definitions.toObject().value(key).toObject();
    QString fontId = definition.value(QStringLiteral("fontId")).toString();
    QString color = definition.value(QStringLiteral("fontColor")).toString();
    QString character = definition.value(QStringLiteral("fontCharacter")).toString();
    if (color.isEmpty())
        color = defaultColor;
    // A backslash marks a hexadecimal code, so "\f011" is read as "f011"; other text is used as
    // the glyph unchanged.
    if (character.startsWith(QLatin1Char('\\'))) {
        const std::optional<QString> scalar = CodePoint::fromHex(character.mid(1));
        // Replacing fontId before familyOf runs gives the fallback glyph the octicons family with
        // divisor 1.
        if (!scalar)
            fontId = QStringLiteral("octicons");
        character = scalar.value_or(QString::fromUcs4(&fallbackGlyph, 1));
    }
    const Family family = familyOf(fontId);
    return FileIconGlyph {
        character, family.name, fontSize / family.divisor, NSColor::hex(color, 1.0).lighter(lightenBy)
    };
}

QWidget* FileIcons::getFileTypeIcon(const QString& fileName, double fontSize, double fontWidth, QWidget* parent) const
{
    const std::optional<FileIconGlyph> icon = glyph(fileName, fontSize);
    // With no glyph the caller still gets a widget to place in a layout, not null.
    if (!icon)
        return new QWidget(parent);
    KelvoKit::registerFonts();
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(icon->glyph);
    QFont font(icon->family);
    font.setPixelSize(std::max(1, int(std::lround(icon->size))));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, icon->color.toQColor());
    label->setPalette(palette);
    // Glyphs differ in width; centring them in a fixed width keeps icons in a column aligned.
    label->setAlignment(Qt::AlignCenter);
    label->setFixedWidth(int(std::lround(fontWidth)));
    return label;
}
