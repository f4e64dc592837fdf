// SPDX-License-Identifier: GPL-3.0-or-later
#include "TavelinAppsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/net/ServiceAddressKeys.h"
#include "foundation/system/DesktopOpener.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/DateKit.h"
#include "foundation/url/WebAddress.h"
#include "interface/widgets/DefaultAction.h"
#include "interface/widgets/IconButton.h"
#include "interface/promotion/TavelinAppCard.h"
#include "interface/promotion/TavelinAppEntry.h"
#include "interface/promotion/TavelinAppsText.h"
#include "interface/theme/TextStyle.h"
#include "interface/widgets/TextView.h"

namespace
{

// U+1F3A0, the carousel horse, before the title.
const QString titleFormat = QString::fromUtf8("\U0001F3A0 %@");
// The whole form, placeholder included, is the key looked up in the main bundle, so changing it
// here detaches any translation made for it.
const QString greetingFormat = QStringLiteral("%@:");

TextView* greetingText(const QString& text, const char* name)
{
    auto* view = new TextView(text);
    view->setObjectName(QString::fromLatin1(name));
    view->setFont(TextStyle::body());
    view->setForegroundRole(QPalette::PlaceholderText);
    view->setLineSpacing(TavelinAppsView::greetingLineSpacing);
    return view;
}

} // namespace

TavelinAppsView::TavelinAppsView(const QList<MyAppsId>& showApps,
    const QString& goodDate,
    TavelinAppsViewDisplayPlace place,
    std::function<void(MyAppsId)> clickCallback,
    QWidget* parent)
    : QWidget(parent)
    , m_place(place)
    , m_clickCallback(std::move(clickCallback))
{
    setObjectName(QStringLiteral("tavelinAppsView"));
    // Keeps the first of each identifier: A, B, A becomes A, B. This order is the order of the
    // cards.
    for (const MyAppsId id : showApps) {
        if (!m_showApps.contains(id))
            m_showApps.append(id);
    }
    // The place is tested first, so the date is evaluated on pref alone. The flag must be settled
    // before the header and details below are built from it.
    m_isExpandDetails = place != TavelinAppsViewDisplayPlace::pref || DateKit::isGoodDateAfter(goodDate);

    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(panelPadding, panelPadding, panelPadding, panelPadding);
    m_stack->setSpacing(panelSpacing);
    // The header comes before makeDetails, which looks at m_header to find where its own widgets
    // go.
    if (hasHeader()) {
        m_header = makeHeader();
        m_stack->addWidget(m_header);
    }
    // Takes the spare height, keeping the content at the top. Details are later inserted above it,
    // not appended, or the gap would open between header and cards.
    m_stack->addStretch(1);
    if (m_isExpandDetails)
        makeDetails();
    updateHeader();
    // The lambda picks the button when it runs, not now, so one attachment serves both before and
    // after the reveal.
    DefaultAction::attach(this, [this] { runDefaultAction(); });
}

TavelinAppsView::~TavelinAppsView() = default;

bool TavelinAppsView::hasHeader() const
{
    return m_place == TavelinAppsViewDisplayPlace::pref || m_place == TavelinAppsViewDisplayPlace::singleWin;
}

QWidget* TavelinAppsView::makeHeader()
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("tavelinAppsHeader"));
    auto* row = new QHBoxLayout(header);
    auto* title = new QLabel(TavelinAppsText::mainBundleFormat(titleFormat, TavelinAppsText::maTextTavelinApps()));
    title->setObjectName(QStringLiteral("tavelinAppsTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(titlePixelSize);
    titleFont.setBold(true);
    title->setFont(titleFont);
    row->addWidget(title, 0, Qt::AlignVCenter);

    // Both the button and the link are always made; updateHeader then shows exactly one of them,
    // according to m_isExpandDetails.
    m_revealButton = new QPushButton(TavelinAppsText::maTextLetMeSee());
    m_revealButton->setObjectName(QStringLiteral("letMeSeeButton"));
    connect(m_revealButton, &QPushButton::clicked, this, &TavelinAppsView::expandDetails);
    row->addWidget(m_revealButton, 0, Qt::AlignVCenter);
    row->addStretch(1);

    m_socialLink = new QLabel(QLatin1Char('@') + QLatin1String(makerAccount));
    m_socialLink->setObjectName(QStringLiteral("socialLink"));
    m_socialLink->setToolTip(TavelinAppsText::maTextConnectMeOnTwitter());
    IconButton::apply(m_socialLink);
    // QLabel has no signal for a plain click, so the panel watches the label's mouse events in
    // eventFilter.
    m_socialLink->installEventFilter(this);
    auto* link = new QHBoxLayout;
    link->setSpacing(socialLinkSpacing);
    link->addWidget(m_socialLink);
    row->addLayout(link);
    return header;
}

void TavelinAppsView::makeDetails()
{
    // Below the header, above the closing stretch.
    int index = m_header ? 1 : 0;
    // With a header the greeting goes to index 1, the principle to 2 and the cards to 3; without
    // one they start at 0. On tiny the cards directly take the starting index.
    if (m_place != TavelinAppsViewDisplayPlace::tiny) {
        m_stack->insertWidget(index++,
            greetingText(
                TavelinAppsText::mainBundleFormat(greetingFormat, TavelinAppsText::maTextDearUsers()), "greeting"));
        // The indent needs a row of its own, since the stack spaces its items vertically.
        auto* principleRow = new QHBoxLayout;
        principleRow->addSpacing(principleIndent);
        principleRow->addWidget(greetingText(TavelinAppsText::maTextMyPrinciple(), "principle"), 1);
        m_stack->insertLayout(index++, principleRow);
    }
    m_cards = new QWidget;
    m_cards->setObjectName(QStringLiteral("tavelinAppsCards"));
    auto* cards = new QVBoxLayout(m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(cardSpacing);
    for (const MyAppsId id : std::as_const(m_showApps)) {
        // An identifier missing from the table is skipped here, so m_showApps can be longer than
        // cards().
        if (const auto entry = TavelinAppEntry::of(id))
            cards->addWidget(new TavelinAppCard(*entry, m_place, m_clickCallback));
    }
    m_stack->insertWidget(index, m_cards);
}

void TavelinAppsView::expandDetails()
{
    // A second run would insert another greeting and another set of cards, and m_cards would lose
    // track of the first.
    if (m_isExpandDetails)
        return;
    m_isExpandDetails = true;
    // Called after the flag is set, and followed by updateHeader, which swaps the button for the
    // link according to that flag.
    makeDetails();
    updateHeader();
}

void TavelinAppsView::updateHeader()
{
    // Places without a header also have no reveal button or link, so the lines below would use
    // null pointers.
    if (!m_header)
        return;
    m_revealButton->setVisible(!m_isExpandDetails);
    m_socialLink->setVisible(m_isExpandDetails);
    // Changes the bottom margin alone and keeps the style's other three: 5 when expanded, 35 while
    // the header stands by itself.
    QMargins margins = m_header->layout()->contentsMargins();
    margins.setBottom(m_isExpandDetails ? headerPaddingExpanded : headerPaddingCollapsed);
    m_header->layout()->setContentsMargins(margins);
}

QList<TavelinAppCard*> TavelinAppsView::cards() const
{
    // The cards become children of m_cards in the order they are added, and findChildren keeps
    // that order, so the first result is the top card. Before the reveal m_cards is null and the
    // list is empty.
    return m_cards ? m_cards->findChildren<TavelinAppCard*>(QString(), Qt::FindDirectChildrenOnly)
                   : QList<TavelinAppCard*>();
}

void TavelinAppsView::runDefaultAction()
{
    // The pointer is null on places without a header, and the button is hidden once the cards
    // show. Returning after the click keeps one key press from also pressing a store button.
    if (m_revealButton && m_revealButton->isVisible()) {
        m_revealButton->click();
        return;
    }
    const QList<TavelinAppCard*> shown = cards();
    // With no cards, as when no identifier has an entry, the action does nothing.
    if (!shown.isEmpty())
        shown.constFirst()->storeButton()->click();
}

void TavelinAppsView::openSocialProfile()
{
    // Read at each click, so a changed setting counts from the next one. Trimming makes a page of
    // blanks count as empty, and the click then does nothing.
    const QString page = SettingsStore::standard().get(ServiceAddressKeys::makerSocialProfilePage).trimmed();
    if (page.isEmpty())
        return;
    const auto url = WebAddress::from(page);
    // A page that cannot be read as an address is reported in the diagnostics and nothing opens.
    if (!url) {
        DiagnosticPrint::line(QStringLiteral("Invalid URL"));
        return;
    }
    Desktop::opener()->openUrl(url->toQUrl());
}

bool TavelinAppsView::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the press here, so the label itself does not handle it.
    if (watched == m_socialLink && event->type() == QEvent::MouseButtonPress)
        return true;
    // The profile opens on release, and only with the pointer still over the label, so dragging
    // off cancels. Unlike the press, the release then continues to its normal handling.
    if (watched == m_socialLink && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_socialLink->rect().contains(mouse->position().toPoint()))
            openSocialProfile();
    }
    return QWidget::eventFilter(watched, event);
}
