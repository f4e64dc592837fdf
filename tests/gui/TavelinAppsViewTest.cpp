// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include "foundation/identity/KelvoApp.h"
#include "foundation/identity/KelvoKeys.h"
#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/LibraryBundle.h"
#include "interface/promotion/EnlargableWebpImage.h"
#include "interface/widgets/IconButton.h"
#include "interface/imageview/ImageView.h"
#include "interface/promotion/TavelinAppCard.h"
#include "interface/promotion/TavelinAppEntry.h"
#include "interface/promotion/TavelinAppsText.h"
#include "interface/promotion/TavelinAppsView.h"
#include "interface/promotion/TavelinAppsViewInWindow.h"
#include "interface/promotion/TavelinAppsWin.h"
#include "interface/theme/TextStyle.h"
#include "interface/widgets/TextView.h"
#include "interface/theme/ThemePalette.h"
#include "support/SandboxTest.h"
#include "views/LightDarkViewModifier.h"

namespace
{

using Place = TavelinAppsViewDisplayPlace;

// Days are counted from today, negative ones in the past, so the date cases hold whenever the
// tests run.
QString day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

QList<MyAppsId> everyApp()
{
    // Keeps the order of MyApps::allCases and drops unset, which has no entry and would give no
    // card.
    QList<MyAppsId> apps;
    for (const MyAppsId id : MyApps::allCases) {
        if (id != MyAppsId::unset)
            apps.append(id);
    }
    return apps;
}

// A named child that is shown (laid out and visible in its window).
template <typename T = QWidget> T* shown(const QWidget* parent, const char* name)
{
    // The search goes through all descendants. A part hidden by itself or by a parent below the
    // window gives null just like a missing one, so a null result does not tell the two apart.
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    return child && child->isVisibleTo(parent->window()) ? child : nullptr;
}

// Gives null when the panel has no card for the identifier, as on a collapsed panel.
TavelinAppCard* cardOf(const TavelinAppsView& panel, MyAppsId id)
{
    for (TavelinAppCard* card : panel.cards()) {
        if (card->appId() == id)
            return card;
    }
    return nullptr;
}

// The panel in a window of its own, laid out and painted.
struct PanelWindow {
    // Must stay declared before panel: members are initialised in declaration order, and panel is
    // read from scroll.content().
    TavelinAppsViewInWindow scroll;
    TavelinAppsView* panel;

    PanelWindow(const QList<MyAppsId>& apps,
        const QString& goodDate,
        Place place,
        std::function<void(MyAppsId)> callback = nullptr,
        QSize size = QSize(900, 700))
        : scroll(new TavelinAppsView(apps, goodDate, place, std::move(callback)))
        , panel(scroll.content())
    {
        // The size is set before showing so the first layout already has it. Waiting for exposure
        // lets the tests read geometry and grab pixels straight after construction.
        scroll.resize(size);
        scroll.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&scroll));
    }
};

// Each call renders the widget anew, so two calls around a settings change compare the look before
// and after. The point is in the widget's own coordinates.
QColor pixelAt(QWidget& window, QPoint point) { return window.grab().toImage().pixelColor(point); }

// Developers set LUMVANE_SHOT_DIR to keep the grabs for a look.
void keepShot(QWidget& window, const QString& name)
{
    // An unset variable reads as an empty string, and then nothing is grabbed or written. A
    // missing folder is created first.
    const QString folder = qEnvironmentVariable("LUMVANE_SHOT_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        window.grab().save(folder + QLatin1Char('/') + name);
}

} // namespace

// The tests read the inherited m_desktop to see which addresses were opened. The fixture itself
// adds only the closing of windows a test leaves behind.
class TavelinAppsViewTest : public SandboxTest
{
protected:
    void TearDown() override
    {
        // Windows the opener made delete themselves once closed.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Only the promotion windows are closed here; panels in a PanelWindow have already
            // gone with the test's scope.
            if (qobject_cast<TavelinAppsWin*>(widget))
                widget->close();
        }
        // Deletion after closing needs the event loop, so this waits up to a second for the last
        // top-level widget to go, before the base class takes its own parts down.
        waitUntil([] { return QApplication::topLevelWidgets().isEmpty(); }, 1000);
        SandboxTest::TearDown();
    }
};

// Each place shows the parts its column asks for.
TEST_F(TavelinAppsViewTest, EachPlaceShowsItsParts)
{
    // One row holds what a place shows. The header column also covers the social link, and the
    // greeting column also covers the principle text.
    struct Case {
        Place place;
        bool header;
        bool greeting;
        bool standardFeatures;
        bool sideRow;
        bool sideFeatures;
        bool nameInTitle2;
        int subtitleLines;
        bool subtitleFootnote;
    };
    // The two small places differ: tiny drops header, greeting and features and gives the subtitle
    // four footnote lines, while tinyWithFeatures keeps greeting and features but drops the header
    // and the side row.
    const Case cases[] = {
        { Place::pref, true, true, true, true, true, true, 2, false },
        { Place::singleWin, true, true, true, true, true, true, 2, false },
        { Place::tiny, false, false, false, false, false, false, 4, true },
        { Place::tinyWithFeatures, false, true, true, false, true, true, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.place));
        // Yesterday's date keeps the pref place expanded, as otherwise it would have no cards to
        // look at. One application of each card layout is enough to fill every column.
        PanelWindow window({ MyAppsId::tidescribe, MyAppsId::cliptide }, day(-1), c.place);
        const TavelinAppsView& panel = *window.panel;
        EXPECT_TRUE(panel.isExpandDetails());
        EXPECT_EQ(shown(&panel, "tavelinAppsHeader") != nullptr, c.header);
        EXPECT_EQ(shown(&panel, "socialLink") != nullptr, c.header);
        EXPECT_EQ(shown(&panel, "greeting") != nullptr, c.greeting);
        EXPECT_EQ(shown(&panel, "principle") != nullptr, c.greeting);

        TavelinAppCard* standard = cardOf(panel, MyAppsId::tidescribe);
        TavelinAppCard* side = cardOf(panel, MyAppsId::cliptide);
        ASSERT_TRUE(standard && side);
        // The picture row of a standard card shows on every place.
        EXPECT_TRUE(shown(standard, "appPictures"));
        EXPECT_EQ(shown(standard, "appFeatures") != nullptr, c.standardFeatures);
        // The side picture card has no picture row on any place; its single picture belongs to the
        // side row checked next.
        EXPECT_FALSE(shown(side, "appPictures"));
        EXPECT_EQ(shown(side, "appSideRow") != nullptr, c.sideRow);
        EXPECT_EQ(shown(side, "appFeatures") != nullptr, c.sideFeatures);

        auto* name = shown<QLabel>(standard, "appName");
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), QStringLiteral("Tidescribe"));
        // Where the column is false, only a font other than title2 is asked for, not a particular
        // one.
        EXPECT_EQ(name->font() == TextStyle::title2(), c.nameInTitle2);
        EXPECT_EQ(name->contentsMargins().top(), 4);
        auto* subtitle = shown<TextView>(standard, "appSubtitle");
        ASSERT_TRUE(subtitle);
        // The limit is optional, so a subtitle without any limit would fail here as well.
        EXPECT_EQ(subtitle->lineLimit(), c.subtitleLines);
        EXPECT_EQ(subtitle->font() == TextStyle::footnote(), c.subtitleFootnote);
        EXPECT_EQ(subtitle->foregroundRole(), QPalette::PlaceholderText);
        EXPECT_EQ(subtitle->text(), TavelinAppsText::text(QStringLiteral("maTextTidescribeSubtitle")));
    }
}

// On pref the cards wait for their day; the other places never ask.
TEST_F(TavelinAppsViewTest, DateGateOnThePreferencesPlace)
{
    struct Case {
        Place place;
        QString goodDate;
        bool expanded;
    };
    // The gate opens on the day itself: today expands and tomorrow does not. A date that cannot be
    // read keeps pref collapsed, while the other places expand even with a future or empty date.
    const Case cases[] = {
        { Place::pref, day(-30), true },
        { Place::pref, day(0), true },
        { Place::pref, day(1), false },
        { Place::pref, QStringLiteral("June the sixth"), false },
        { Place::singleWin, day(1), true },
        { Place::singleWin, QString(), true },
        { Place::tiny, day(1), true },
        { Place::tinyWithFeatures, QString(), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goodDate.toStdString() + " on " + std::to_string(static_cast<int>(c.place)));
        // No window is needed here, because the gate is decided while the panel is constructed. A
        // collapsed panel reports no cards at all instead of hidden ones.
        const TavelinAppsView panel({ MyAppsId::pixeno }, c.goodDate, c.place);
        EXPECT_EQ(panel.isExpandDetails(), c.expanded);
        EXPECT_EQ(panel.cards().size(), c.expanded ? 1 : 0);
    }

    // Two applications and tomorrow's date give a collapsed panel that is then revealed by hand.
    PanelWindow window({ MyAppsId::pixeno, MyAppsId::sheafy }, day(1), Place::pref);
    TavelinAppsView& panel = *window.panel;
    QWidget* header = shown(&panel, "tavelinAppsHeader");
    ASSERT_TRUE(header);
    // The header keeps one bottom padding while collapsed and another once expanded; the second is
    // checked after the reveal.
    EXPECT_EQ(header->layout()->contentsMargins().bottom(), TavelinAppsView::headerPaddingCollapsed);
    EXPECT_TRUE(shown(&panel, "tavelinAppsTitle"));
    // While collapsed, the header shows its title but not the link.
    EXPECT_FALSE(shown(&panel, "socialLink"));
    EXPECT_FALSE(shown(&panel, "greeting"));
    EXPECT_TRUE(panel.cards().isEmpty());
    auto* reveal = shown<QPushButton>(&panel, "letMeSeeButton");
    ASSERT_TRUE(reveal);
    EXPECT_EQ(reveal->text(), QStringLiteral("Let me see"));

    // Return is the reveal button's default action.
    QTest::keyClick(&window.scroll, Qt::Key_Return);
    EXPECT_TRUE(panel.isExpandDetails());
    // The button is read after its own click, so the reveal may hide it but must not delete it on
    // the spot.
    EXPECT_FALSE(reveal->isVisible());
    EXPECT_TRUE(shown(&panel, "socialLink"));
    // New parts of a shown window show on the next turn of the event loop.
    EXPECT_TRUE(waitUntil([&panel] { return shown(&panel, "greeting") != nullptr; }));
    EXPECT_EQ(header->layout()->contentsMargins().bottom(), TavelinAppsView::headerPaddingExpanded);
    // Both applications get their cards on the reveal, although the good date is still tomorrow.
    EXPECT_EQ(panel.cards().size(), 2);
    // Revealing the cards must not open anything on the desktop.
    EXPECT_TRUE(m_desktop->untouched());
}

// The header's title and the texts come from the library's table.
TEST_F(TavelinAppsViewTest, HeaderAndGreetingTexts)
{
    // The date can be empty because singleWin never looks at it.
    PanelWindow window({}, QString(), Place::singleWin);
    const TavelinAppsView& panel = *window.panel;
    auto* title = shown<QLabel>(&panel, "tavelinAppsTitle");
    ASSERT_TRUE(title);
    // The title starts with a character outside the basic plane, so it is compared by way of
    // UTF-8.
    EXPECT_EQ(title->text(), QString::fromUtf8("\U0001F3A0 Tavelin Apps"));
    EXPECT_TRUE(title->font().bold());
    // pixelSize() is -1 for a font sized in points, so the title's font has to be set in pixels.
    EXPECT_EQ(title->font().pixelSize(), 16);
    auto* link = shown<QLabel>(&panel, "socialLink");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), QStringLiteral("@tavelin"));
    EXPECT_EQ(link->toolTip(), TavelinAppsText::maTextConnectMeOnTwitter());
    EXPECT_EQ(shown<TextView>(&panel, "greeting")->text(), QStringLiteral("Dear users:"));
    EXPECT_EQ(shown<TextView>(&panel, "principle")->lineSpacing(), 10);
    // An empty list: no cards, header and greeting as the place asks.
    EXPECT_TRUE(panel.cards().isEmpty());
}

// Every text of the panel is in the library's table, looked up once per key;
// a key the table lacks reads as itself.
TEST_F(TavelinAppsViewTest, TextsComeFromTheLibraryTableOnce)
{
    // The six texts of the panel itself come first; each entry then adds its subtitle and features
    // keys.
    QStringList keys { QStringLiteral("maTextTavelinApps"),
        QStringLiteral("maTextDearUsers"),
        QStringLiteral("maTextMyPrinciple"),
        QStringLiteral("maTextConnectMeOnTwitter"),
        QStringLiteral("maTextDownload"),
        QStringLiteral("maTextLetMeSee") };
    for (const TavelinAppEntry& entry : TavelinAppEntry::all())
        keys << entry.subtitleKey << entry.featuresKey;
    // With six entries, for example, this makes 6 + 2 * 6 = 18 keys.
    EXPECT_EQ(keys.size(), 6 + 2 * TavelinAppEntry::all().size());
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        const QString text = TavelinAppsText::text(key);
        EXPECT_FALSE(text.isEmpty());
        // A missing key reads as itself, so a text equal to its key means the table lacks it.
        EXPECT_NE(text, key);
    }
    // Taken after every key has been read once, so the second pass must add nothing. The number is
    // compared only with itself, as texts may have been looked up before this test began.
    const int lookups = TavelinAppsText::lookupCount();
    for (const QString& key : keys)
        TavelinAppsText::text(key);
    EXPECT_EQ(TavelinAppsText::lookupCount(), lookups);
    EXPECT_EQ(TavelinAppsText::text(QStringLiteral("maTextNoSuchKey")), QStringLiteral("maTextNoSuchKey"));
}

// The table: one entry per application but unset, each with its pictures in
// the library bundle, exactly one with the side picture.
TEST_F(TavelinAppsViewTest, EveryApplicationHasAnEntryWithItsPictures)
{
    // Counted over the whole table, because the rule of exactly one side picture cannot be checked
    // on a single entry.
    int sidePictures = 0;
    for (const MyAppsId id : MyApps::allCases) {
        SCOPED_TRACE(MyApps::description(id).toStdString());
        const auto entry = TavelinAppEntry::of(id);
        // Checks both directions at once: unset must have no entry and every other case must have
        // one. The loop then skips unset.
        ASSERT_EQ(entry.has_value(), id != MyAppsId::unset);
        if (!entry)
            continue;
        EXPECT_EQ(entry->displayName, MyApps::description(id));
        EXPECT_TRUE(libraryBundle().url(entry->iconName, QStringLiteral("png")));
        const bool isSide = entry->layout == TavelinAppCardLayout::sidePicture;
        sidePictures += isSide ? 1 : 0;
        // The layout decides the number of pictures: one for the side picture card, three to share
        // the row of a standard card.
        EXPECT_EQ(entry->pictureNames.size(), isSide ? 1 : 3);
        for (const QString& picture : entry->pictureNames) {
            EXPECT_TRUE(libraryBundle().url(picture, QStringLiteral("webp"))) << picture.toStdString();
            // A picture that cannot be found turns into a symbol, so this proves the file really
            // loads as an image, beyond having an address in the bundle.
            EXPECT_FALSE(ViewImage::moduelFileName(picture, QStringLiteral("webp")).isSymbol());
        }
    }
    EXPECT_EQ(sidePictures, 1);
}

// Cards follow the list: unset gives no card and no gap, a repeated
// identifier one card at its first place.
TEST_F(TavelinAppsViewTest, CardsFollowTheListInOrder)
{
    // Of the five identifiers, both unset ones and the second framelet fall away, which leaves
    // framelet and then pixeno.
    PanelWindow window({ MyAppsId::unset, MyAppsId::framelet, MyAppsId::unset, MyAppsId::pixeno, MyAppsId::framelet },
        QString(),
        Place::singleWin);
    const QList<TavelinAppCard*> cards = window.panel->cards();
    // Stops on a wrong count before the list is indexed.
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->appId(), MyAppsId::framelet);
    EXPECT_EQ(cards[1]->appId(), MyAppsId::pixeno);
    // QRect::bottom() is top + height - 1, hence the extra 1. A card at 10 with height 100 has its
    // bottom at 109, and with a spacing of s the next one starts at 110 + s.
    EXPECT_EQ(cards[1]->geometry().top() - cards[0]->geometry().bottom() - 1, TavelinAppsView::cardSpacing);
    // Every card as wide as the panel's column.
    EXPECT_EQ(cards[0]->width(), cards[1]->width());
    // The padding lies on both sides of the column, so it is taken off twice.
    EXPECT_EQ(cards[0]->width(), window.panel->width() - 2 * TavelinAppsView::panelPadding);
}

// The two layouts: a standard card's pictures share the row's width; the side
// picture card has a narrower icon and one picture 300 high beside the features.
TEST_F(TavelinAppsViewTest, CardLayouts)
{
    PanelWindow window({ MyAppsId::glyphbox, MyAppsId::cliptide }, QString(), Place::singleWin);
    TavelinAppCard* standard = cardOf(*window.panel, MyAppsId::glyphbox);
    TavelinAppCard* side = cardOf(*window.panel, MyAppsId::cliptide);
    ASSERT_TRUE(standard && side);

    EXPECT_EQ(shown(standard, "appIcon")->width(), TavelinAppCard::appIconWidth);
    // The narrower icon is a fixed 8 pixels less than the standard width, not a share of it.
    EXPECT_EQ(shown(side, "appIcon")->width(), TavelinAppCard::appIconWidth - 8);
    EXPECT_EQ(shown<QPushButton>(standard, "storeButton")->text(), QStringLiteral("Download"));

    QWidget* row = shown(standard, "appPictures");
    // The check of the first name below relies on the pictures being found in the order they stand
    // in the row.
    const QList<EnlargableWebpImage*> pictures = row->findChildren<EnlargableWebpImage*>();
    ASSERT_EQ(pictures.size(), 3);
    int width = 0;
    for (EnlargableWebpImage* picture : pictures) {
        // Widths are whole pixels, so a third may be off by one: a row of 800 splits into widths
        // of 266 and 267.
        EXPECT_NEAR(picture->width(), row->width() / 3.0, 1.0);
        // 480 x 300 pictures, fitted whole.
        EXPECT_NEAR(picture->pictureRect().height(), picture->width() * 300.0 / 480.0, 1.0);
        width += picture->width();
    }
    // The sum has to be exact though each width may round, so there is no gap between the pictures
    // and no pixel is lost.
    EXPECT_EQ(width, row->width());
    EXPECT_EQ(pictures[0]->imgName(), QStringLiteral("glyphbox-1"));

    const QList<EnlargableWebpImage*> sidePictures = side->findChildren<EnlargableWebpImage*>();
    ASSERT_EQ(sidePictures.size(), 1);
    EXPECT_EQ(sidePictures[0]->height(), 300);
    // The width follows from the fixed height at a ratio of 3 to 4: 300 * 3 / 4 = 225.
    EXPECT_EQ(sidePictures[0]->width(), 225);
    const QWidget* features = shown(side, "appFeatures");
    ASSERT_TRUE(features);
    // Counts the free pixels between the two, with the 1 taken off because right() is the last
    // pixel inside the picture. It is a minimum, so the features may stand further away.
    EXPECT_GE(features->geometry().left() - sidePictures[0]->geometry().right() - 1, 30);
    // The card's row starts at the padding.
    EXPECT_EQ(standard->layout()->contentsMargins(),
        QMargins(TavelinAppCard::appCardPadding,
            TavelinAppCard::appCardPadding,
            TavelinAppCard::appCardPadding,
            TavelinAppCard::appCardPadding));
}

// The store button calls back first, then opens the store page, when one forms.
TEST_F(TavelinAppsViewTest, StoreButtonCallsBackBeforeOpening)
{
    // Without this address no store page can be formed, as the end of the test shows.
    SettingsStore::standard().set(ServiceAddressKeys::appStorePageBase, QStringLiteral("https://store.test"));
    // Keeps how many pages were open at the moment of the callback, which is what proves the
    // order.
    struct Click {
        MyAppsId id;
        qsizetype openedBefore;
    };
    // Declared before the window, whose callback holds a reference to it.
    std::vector<Click> clicks;
    PanelWindow window({ MyAppsId::pixeno, MyAppsId::framelet }, QString(), Place::singleWin, [&](MyAppsId id) {
        clicks.push_back({ id, m_desktop->opened().size() });
    });
    QTest::mouseClick(cardOf(*window.panel, MyAppsId::pixeno)->storeButton(), Qt::LeftButton);
    ASSERT_EQ(clicks.size(), 1U);
    EXPECT_EQ(clicks[0].id, MyAppsId::pixeno);
    // Nothing was open yet when the callback ran, though one page is open after the click: the
    // callback came first.
    EXPECT_EQ(clicks[0].openedBefore, 0);
    // The page is the base address followed by /app/id and the application's store number.
    EXPECT_EQ(m_desktop->opened(), QList<QUrl> { QUrl(QStringLiteral("https://store.test/app/id6478124510")) });

    // No store identifier: the callback runs, nothing opens.
    QTest::mouseClick(cardOf(*window.panel, MyAppsId::framelet)->storeButton(), Qt::LeftButton);
    ASSERT_EQ(clicks.size(), 2U);
    EXPECT_EQ(clicks[1].id, MyAppsId::framelet);
    // Still the one page from pixeno.
    EXPECT_EQ(m_desktop->opened().size(), 1);
    // Return presses the first card's store button.
    QTest::keyClick(&window.scroll, Qt::Key_Return);
    // The second card was clicked last, yet Return goes to the first one, so the default button
    // does not move with the clicks.
    ASSERT_EQ(clicks.size(), 3U);
    EXPECT_EQ(clicks[2].id, MyAppsId::pixeno);
    EXPECT_EQ(m_desktop->opened().size(), 2);

    // Without a callback the page still opens; without a store address nothing.
    PanelWindow plain({ MyAppsId::pixeno }, QString(), Place::tiny);
    QTest::mouseClick(plain.panel->cards().constFirst()->storeButton(), Qt::LeftButton);
    // The default callback is null, so the button has to check it before calling.
    EXPECT_EQ(m_desktop->opened().size(), 3);
    // The panel is already built when the address goes, so the button must read the setting at
    // each click and not keep it from construction. Removing takes the key's name, where setting
    // takes the key itself.
    SettingsStore::standard().remove(ServiceAddressKeys::appStorePageBase.name);
    QTest::mouseClick(plain.panel->cards().constFirst()->storeButton(), Qt::LeftButton);
    EXPECT_EQ(m_desktop->opened().size(), 3);
}

// The profile link and the pictures open through the desktop; an unset
// profile page opens nothing. The link turns orange under the pointer.
TEST_F(TavelinAppsViewTest, LinksAndPicturesOpenThroughTheDesktop)
{
    // No profile page is set yet, so the first click on the link must do nothing.
    PanelWindow window({ MyAppsId::sheafy }, QString(), Place::singleWin);
    auto* link = shown<QLabel>(window.panel, "socialLink");
    ASSERT_TRUE(link);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_TRUE(m_desktop->untouched());

    // Set while the label already exists: the next click has to pick up the new address without
    // rebuilding the panel.
    SettingsStore::standard().set(
        ServiceAddressKeys::makerSocialProfilePage, QStringLiteral("https://social.test/@tavelin"));
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(m_desktop->opened(), QList<QUrl> { QUrl(QStringLiteral("https://social.test/@tavelin")) });

    // Hover: orange; otherwise the theme's grey (#cccccc in the dark theme).
    EXPECT_EQ(link->palette().color(link->foregroundRole()), QColor(0xCCCCCC));
    // The events are sent by hand, so the result does not depend on where the real pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->palette().color(link->foregroundRole()), QColor(0xFF9F0A));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->palette().color(link->foregroundRole()), QColor(0xCCCCCC));
    // The colour is read right after the setting changes, with no turn of the event loop between,
    // so the link must follow the change at once.
    SettingsStore::standard().set(KelvoKeys::colorSchemeLight, true);
    EXPECT_EQ(link->palette().color(link->foregroundRole()), QColor(0xDDDDDD));
    EXPECT_EQ(link->contentsMargins(), QMargins(4, 4, 4, 4));

    // value(1) is null when there are fewer than two pictures, which the assertion below catches.
    // Names count from 1, so the second picture is sheafy-2.
    EnlargableWebpImage* picture
        = cardOf(*window.panel, MyAppsId::sheafy)->findChildren<EnlargableWebpImage*>().value(1);
    ASSERT_TRUE(picture);
    QTest::mouseClick(picture, Qt::LeftButton);
    // The profile page opened above is the first of the two.
    ASSERT_EQ(m_desktop->opened().size(), 2);
    EXPECT_EQ(
        m_desktop->opened().at(1), libraryBundle().url(QStringLiteral("sheafy-2"), QStringLiteral("webp"))->toQUrl());

    // A picture the bundle lacks shows the symbol and opens nothing.
    EnlargableWebpImage missing(QStringLiteral("no-such-picture"));
    // Stands in no layout, so it gets a size by hand for the click to land in.
    missing.resize(80, 80);
    EXPECT_TRUE(missing.image().isSymbol());
    QTest::mouseClick(&missing, Qt::LeftButton);
    // The count stays at two, so the click on the symbol added nothing.
    EXPECT_EQ(m_desktop->opened().size(), 2);
}

// Card backgrounds switch between 5 % and 20 % black as soon as the light
// setting changes.
TEST_F(TavelinAppsViewTest, CardBackgroundFollowsTheLightSettingAtOnce)
{
    // The tiny place is enough here, as the background does not depend on the header or greeting.
    PanelWindow window({ MyAppsId::tidescribe }, QString(), Place::tiny);
    TavelinAppCard* card = window.panel->cards().constFirst();
    // Inside the card's padding, clear of its corners and content.
    const QPoint inside = card->mapTo(&window.scroll, QPoint(card->width() / 2, 4));
    // Eight pixels above the card's top edge lies the panel's own ground, which the card's black
    // is blended over.
    const QPoint outside = card->mapTo(&window.scroll, QPoint(card->width() / 2, -8));
    // Black at an opacity of a over the ground leaves ground * (1 - a) in each channel: a channel
    // of 50 becomes 40 at 20 %. The ground is sampled on each call, so a change of the panel's
    // colour with the setting does not spoil the comparison.
    const auto expected = [&](float opacity) {
        const QColor ground = pixelAt(window.scroll, outside);
        return QColor::fromRgbF(
            ground.redF() * (1 - opacity), ground.greenF() * (1 - opacity), ground.blueF() * (1 - opacity));
    };
    // Two steps of 255 allow for rounding in the painting and in the formula, and stay well below
    // the gap between the two opacities on a light ground.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
            && std::abs(a.blue() - b.blue()) <= 2;
    };
    // The setting has not been written yet, so this is the look without it: the dark one.
    EXPECT_TRUE(near(pixelAt(window.scroll, inside), expected(0.2F)))
        << pixelAt(window.scroll, inside).name().toStdString();
    SettingsStore::standard().set(KelvoKeys::colorSchemeLight, true);
    // No events are processed between the change and the grab, so the card may not leave its
    // update to a later turn of the loop.
    EXPECT_TRUE(near(pixelAt(window.scroll, inside), expected(0.05F)))
        << pixelAt(window.scroll, inside).name().toStdString();
    // Writes false instead of removing the key, so an explicit dark choice is covered as well as
    // the absent one.
    SettingsStore::standard().set(KelvoKeys::colorSchemeLight, false);
    EXPECT_TRUE(near(pixelAt(window.scroll, inside), expected(0.2F)));
}

// Every call opens a further window, 1024 x 720, centred, titled, showing
// every card; closing prints its lines and the window goes.
TEST_F(TavelinAppsViewTest, TheWindowOpensAnewOnEveryCall)
{
    // Has to come before the calls below, which reach the window only through the installed
    // opener.
    TavelinAppsWin::installOpener();
    const QList<MyAppsId> apps = everyApp();
    KelvoApp::openMoreOfMyAppsWin(apps);
    KelvoApp::openMoreOfMyAppsWin(apps);
    // The calls give the test no pointer, so the windows are picked out of the application's
    // top-level widgets.
    QList<TavelinAppsWin*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<TavelinAppsWin*>(widget))
            windows.append(window);
    }
    ASSERT_EQ(windows.size(), 2);
    EXPECT_NE(windows[0], windows[1]);
    for (TavelinAppsWin* window : windows) {
        // The frame's position and size are only reliable once the window is on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavelin Apps"));
        EXPECT_EQ(window->size(), QSize(1024, 720));
        EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
        const QRect available = window->screen()->availableGeometry();
        // QRect's centre rounds down on even sizes.
        EXPECT_NEAR(window->frameGeometry().center().x(), available.center().x(), 2);
        EXPECT_NEAR(window->frameGeometry().center().y(), available.center().y(), 2);
        const QToolBar* toolbar = window->findChild<QToolBar*>();
        ASSERT_TRUE(toolbar);
        // The window has a toolbar, but an empty one.
        EXPECT_TRUE(toolbar->actions().isEmpty());
        EXPECT_EQ(window->panel()->place(), Place::singleWin);
        EXPECT_TRUE(window->panel()->isExpandDetails());
        // One card for each application: everyApp() holds neither unset nor repeats, so none falls
        // away.
        EXPECT_EQ(window->panel()->cards().size(), apps.size());
    }
    // A QPointer turns null when its object is deleted, so it can be waited on, where the plain
    // pointer in the list would dangle.
    QPointer<TavelinAppsWin> first = windows[0];
    first->close();
    ASSERT_TRUE(waitUntil([&first] { return first.isNull(); }));
    // Only the first window is closed at this point, so exactly its two lines are there, the
    // closing before the deletion. The second window is left to TearDown.
    EXPECT_EQ(diagnosticLines(),
        (QStringList { QStringLiteral("windowWillClose"), QStringLiteral("-- TavelinAppsWin deinit") }));
}

// The window follows the program's look; the grabs are kept when
// LUMVANE_SHOT_DIR is set.
TEST_F(TavelinAppsViewTest, TheWindowFollowsTheProgramsLook)
{
    // Installed before the window is made, so that the window colours read below follow the light
    // setting.
    LightDarkViewModifier::install();
    // Made on the stack and not by the opener, so it is gone before TearDown looks for windows to
    // close.
    TavelinAppsWin window(everyApp());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A point close to the panel's corner, where its plain ground shows and no card or text is
    // drawn.
    const QPoint corner = window.panel()->mapTo(&window, QPoint(4, 4));
    EXPECT_EQ(pixelAt(window, corner), ThemePalette::dark().color(QPalette::Window));
    keepShot(window, QStringLiteral("promo-dark.png"));

    SettingsStore::standard().set(KelvoKeys::colorSchemeLight, true);
    EXPECT_EQ(pixelAt(window, corner), ThemePalette::light().color(QPalette::Window));
    keepShot(window, QStringLiteral("promo-light.png"));
    // Six cards are more than the window's height: the panel scrolls.
    QScrollBar* bar = window.findChild<TavelinAppsViewInWindow*>()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    keepShot(window, QStringLiteral("promo-light-end.png"));

    // Made after the switch to light, so its grab shows the light look. The null callback is spelt
    // out only to reach the size argument.
    PanelWindow compact({ MyAppsId::glyphbox, MyAppsId::cliptide }, QString(), Place::tiny, nullptr, QSize(560, 420));
    keepShot(compact.scroll, QStringLiteral("promo-tiny-light.png"));
}
