// SPDX-License-Identifier: GPL-3.0-or-later
#include "TavelinAppCard.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/identity/KelvoApp.h"
#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/DesktopOpener.h"
#include "foundation/system/SettingsStore.h"
#include "interface/promotion/AppNameStyleModifier.h"
#include "interface/promotion/AppSubtitleStyleModifier.h"
#include "interface/theme/Color.h"
#include "interface/promotion/EnlargableWebpImage.h"
#include "interface/imageview/ImageView.h"
#include "interface/promotion/TavelinAppsText.h"
#include "interface/theme/TextStyle.h"
#include "interface/widgets/TextView.h"

namespace
{

// Builds one application's card from nested layouts and paints the tinted background behind them.
// The constructor does all the building: the icon at the left, then a column with the name row,
// the subtitle and, as layout and place decide, pictures or features. Its helpers read m_entry and
// m_place, which the member initialisers fill before the body runs. Widgets made without a parent
// get one when their layout is installed. Afterwards the card reacts to two signals: the store
// button's click and a changed setting.
constexpr double lightOpacity = 0.05;
constexpr double darkOpacity = 0.2;
constexpr double featuresLineSpacing = 6;
// The side picture's icon: narrower, with its own padding.
constexpr int sideIconShrink = 8;
constexpr QMargins sideIconPadding(2, 2, 4, 0);
// The side picture beside the features.
constexpr int sidePictureMaxHeight = 300;
constexpr int sideRowSpacing = 30;
constexpr int sideRowPadding = 16;

TextView* featuresText(const TavelinAppEntry& entry)
{
    auto* features = new TextView(TavelinAppsText::text(entry.featuresKey));
    features->setObjectName(QStringLiteral("appFeatures"));
    features->setFont(TextStyle::body());
    features->setLineSpacing(featuresLineSpacing);
    return features;
}

} // namespace

TavelinAppCard::TavelinAppCard(const TavelinAppEntry& entry,
    TavelinAppsViewDisplayPlace place,
    std::function<void(MyAppsId)> clickCallback,
    QWidget* parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_place(place)
    , m_clickCallback(std::move(clickCallback))
{
    setObjectName(QStringLiteral("appCard"));
    // Stored as the raw value, so the card's application can be read through Qt's property system
    // without this class.
    setProperty("appId", QVariant::fromValue(MyApps::rawValue(entry.id)));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(appCardPadding, appCardPadding, appCardPadding, appCardPadding);
    row->addWidget(makeIcon(), 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(appTitleSpacing);
    texts->addLayout(makeNameRow());
    auto* subtitle = AppSubtitleStyleModifier { place }.apply(new TextView(TavelinAppsText::text(entry.subtitleKey)));
    subtitle->setObjectName(QStringLiteral("appSubtitle"));
    texts->addWidget(subtitle);
    // Each picture gets stretch 1, so three pictures take about a third of the row each, and zero
    // margins and spacing let them touch. On tiny the features are left out and the pictures close
    // the card.
    if (entry.layout == TavelinAppCardLayout::standard) {
        auto* pictures = new QWidget;
        pictures->setObjectName(QStringLiteral("appPictures"));
        auto* pictureRow = new QHBoxLayout(pictures);
        pictureRow->setContentsMargins(0, 0, 0, 0);
        pictureRow->setSpacing(0);
        for (const QString& name : entry.pictureNames)
            pictureRow->addWidget(new EnlargableWebpImage(name), 1, Qt::AlignVCenter);
        texts->addWidget(pictures);
        if (place != TavelinAppsViewDisplayPlace::tiny)
            texts->addWidget(featuresText(entry));
    } else if (QWidget* last = makeLastRow()) {
        // A null row, as on tiny, adds nothing, and the card ends with its subtitle.
        texts->addWidget(last);
    }
    // Takes the room left, so every card is as wide as the panel.
    row->addLayout(texts, 1);

    // The background follows the light or dark setting as soon as it changes.
    connect(&SettingsStore::standard(), &SettingsStore::changed, this, [this](const QString& key) {
        // The signal reports settings by name, so other keys cause no repaint. No colour is kept:
        // paintEvent asks backgroundColor again. With this as the connection's context, Qt drops
        // the connection when the card is destroyed.
        if (key == KelvoKeys::colorSchemeLight.name)
            update();
    });
}

TavelinAppCard::~TavelinAppCard() = default;

QWidget* TavelinAppCard::makeIcon()
{
    auto* icon = new ImageView(ViewImage::moduelFileName(m_entry.iconName, QStringLiteral("png")));
    icon->setObjectName(QStringLiteral("appIcon"));
    const bool isSide = m_entry.layout == TavelinAppCardLayout::sidePicture;
    // A side icon is 64 - 8 = 56 wide; the wrapper below adds 2 at the left and 4 at the right, 62
    // in all.
    const int width = isSide ? appIconWidth - sideIconShrink : appIconWidth;
    // Fitted into the width, as tall as the picture's aspect ratio makes it.
    const QSizeF size = icon->image().pointSize();
    // A picture without a size falls back to a square, which also avoids dividing by a zero width.
    // Otherwise a 128 by 96 picture at width 64 becomes 48 high.
    const int height = size.isEmpty() ? width : static_cast<int>(std::lround(width * size.height() / size.width()));
    icon->fitIcon(width, height);
    if (!isSide)
        return icon;
    // The padding sits on a wrapper, so the icon keeps the size it was just fitted to.
    auto* padded = new QWidget;
    auto* layout = new QVBoxLayout(padded);
    layout->setContentsMargins(
        sideIconPadding.left(), sideIconPadding.top(), sideIconPadding.right(), sideIconPadding.bottom());
    layout->addWidget(icon);
    return padded;
}

QLayout* TavelinAppCard::makeNameRow()
{
    auto* row = new QHBoxLayout;
    auto* name = new QLabel(TavelinAppsText::mainBundleText(m_entry.displayName));
    name->setObjectName(QStringLiteral("appName"));
    AppNameStyleModifier { m_place }.apply(name);
    row->addWidget(name, 0, Qt::AlignVCenter);
    // The stretch takes the free width and so pushes the store button to the right edge.
    row->addStretch(1);
    // Kept in a member because storeButton() hands it out; the constructor runs makeNameRow for
    // every layout, so it is set on each finished card.
    m_storeButton = new QPushButton(TavelinAppsText::maTextDownload());
    m_storeButton->setObjectName(QStringLiteral("storeButton"));
    connect(m_storeButton, &QPushButton::clicked, this, &TavelinAppCard::onStoreButton);
    row->addWidget(m_storeButton, 0, Qt::AlignVCenter);
    return row;
}

QWidget* TavelinAppCard::makeLastRow()
{
    // The two small places return early; pref and singleWin leave the switch and get the full row
    // with picture and features.
    switch (m_place) {
    case TavelinAppsViewDisplayPlace::tiny:
        return nullptr;
    case TavelinAppsViewDisplayPlace::tinyWithFeatures:
        return featuresText(m_entry);
    case TavelinAppsViewDisplayPlace::pref:
    case TavelinAppsViewDisplayPlace::singleWin:
        break;
    }
    auto* side = new QWidget;
    side->setObjectName(QStringLiteral("appSideRow"));
    auto* row = new QHBoxLayout(side);
    row->setContentsMargins(sideRowPadding, sideRowPadding, sideRowPadding, sideRowPadding);
    row->setSpacing(sideRowSpacing);
    // constFirst needs a non-empty list; without pictures the features fill the row alone. Names
    // after the first are not used here.
    if (!m_entry.pictureNames.isEmpty()) {
        auto* picture = new EnlargableWebpImage(m_entry.pictureNames.constFirst());
        // At most 300 high; the width its aspect ratio gives.
        picture->setFixedSize(
            static_cast<int>(std::lround(sidePictureMaxHeight / picture->heightOverWidth())), sidePictureMaxHeight);
        row->addWidget(picture, 0, Qt::AlignVCenter);
    }
    row->addWidget(featuresText(m_entry), 1, Qt::AlignVCenter);
    return side;
}

void TavelinAppCard::onStoreButton()
{
    // Calling an empty std::function throws, so a card made without a callback skips this and goes
    // straight to the store page.
    if (m_clickCallback)
        m_clickCallback(m_entry.id);
    // An application without a store address opens nothing, though the callback has already run.
    if (const auto url = KelvoApp::getAppStoreURL(m_entry.id))
        Desktop::opener()->openUrl(url->toQUrl());
}

QColor TavelinAppCard::backgroundColor()
{
    // Read at each call rather than cached, so the next paint uses the setting's current value.
    const bool isLight = SettingsStore::standard().get(KelvoKeys::colorSchemeLight);
    return NSColor(0, 0, 0, isLight ? lightOpacity : darkOpacity).toQColor();
}

void TavelinAppCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), appCardRadius, appCardRadius);
    // fillPath draws no outline, so the rounded tint has no border; the child widgets paint on top
    // of it.
    painter.fillPath(rounded, backgroundColor());
}
