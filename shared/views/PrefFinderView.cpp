// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefFinderView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/files/FileManagerIntegration.h"
#include "foundation/system/AlertPresenter.h"
#include "foundation/files/MacOSKit.h"
#include "foundation/text/MText.h"
#include "interface/widgets/DefaultAction.h"
#include "interface/theme/TextStyle.h"
#include "interface/widgets/TextView.h"
#include "settings/AppText.h"
#include "views/MWinKit.h"
#include "views/PrefFinderPicture.h"
#include "views/PrefWin.h"

namespace
{

// The label is made without a parent; the layout it is added to hands it to the content widget,
// which then owns it. The same holds for divider and paragraph. Word wrap lets a long translation
// break instead of widening the page, which has no horizontal scroll bar.
QLabel* heading(const QString& text, const QString& name)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    QFont font = TextStyle::title3();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// lineSpacing goes to the view as it is given: the introduction and step 3 pass the class's 8,
// step 2 passes 0.
TextView* paragraph(const QString& text, const QString& name, double lineSpacing)
{
    auto* view = new TextView(text);
    view->setObjectName(name);
    view->setLineSpacing(lineSpacing);
    return view;
}

} // namespace

// Builds the page from top to bottom in one column, so the order of the addWidget calls is the
// order on screen. The view model is taken but not used. Only the button is kept as a member; the
// pictures are found again through the object tree.
PrefFinderView::PrefFinderView(PrefViewModel& /*prefViewModel*/, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("prefFinderView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("finderScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport, and the wrapped texts and the pictures derive
    // their heights from that width. Without this the content would keep its own size and be cut
    // off at the side.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll);

    auto* content = new QWidget;
    auto* items = new QVBoxLayout(content);
    items->setSpacing(itemSpacing);
    items->setContentsMargins(contentMargin, contentMargin, contentMargin, contentMargin);

    items->addWidget(
        heading(QStringLiteral("🎠 ") + AppText::textEmbedLumvaneWithMacosFinder(), QStringLiteral("title")));
    items->addWidget(divider());
    TextView* intro
        = paragraph(AppText::textYouCanDirectUseFindersQuick(), QStringLiteral("introduction"), lineSpacing);
    intro->setForegroundRole(QPalette::PlaceholderText);
    items->addWidget(intro);
    items->addWidget(new PrefFinderPicture(QStringLiteral("AP0")));
    items->addWidget(heading(AppText::textFollowTheConfigStepsToSetup(), QStringLiteral("stepsHeading")));
    items->addWidget(divider());

    auto* step1 = new QHBoxLayout;
    step1->setSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    auto* step1Text = new QLabel(QStringLiteral("1. ") + AppText::textOpenFinderExtension());
    step1Text->setObjectName(QStringLiteral("step1"));
    step1Text->setWordWrap(true);
    m_button = new QPushButton(QStringLiteral("👉 ") + AppText::textClickHereOpen());
    m_button->setObjectName(QStringLiteral("integrationButton"));
    m_button->setDefault(true);
    DefaultAction::attach(m_button);
    connect(m_button, &QPushButton::clicked, this, &PrefFinderView::openIntegration);
    // The stretch factor 1 gives the text all spare width, so it wraps within what the button
    // leaves over and the button stays at the trailing edge.
    step1->addWidget(step1Text, 1, Qt::AlignVCenter);
    step1->addWidget(m_button, 0, Qt::AlignVCenter);
    items->addLayout(step1);
    items->addWidget(new PrefFinderPicture(QStringLiteral("AP3")));
    items->addWidget(
        paragraph(QStringLiteral("2. ") + AppText::textCheckedLumvaneOption(), QStringLiteral("step2"), 0));
    items->addWidget(new PrefFinderPicture(QStringLiteral("AP2")));
    items->addWidget(paragraph(
        QStringLiteral("3. ") + AppText::textDoneTryUseItInsideFinderSel(), QStringLiteral("step3"), lineSpacing));
    // Takes the height left over when the page is taller than its content; without it the spare
    // room would be spread among the items.
    items->addStretch(1);

    // Called once the content has its layout and items; the scroll area takes ownership of the
    // widget here.
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
}

PrefFinderView::~PrefFinderView() = default;

// The search goes through all levels, since the pictures are children of the scrolled content and
// not of this view. Pictures that are hidden for want of an image are included.
QList<PrefFinderPicture*> PrefFinderView::pictures() const { return findChildren<PrefFinderPicture*>(); }

// Outside the try block the window is lowered first, so it stays lowered whatever follows. Then
// the result of the install call picks the path: true means it was installed just now, false means
// it was there before and the removal question is asked.
void PrefFinderView::openIntegration()
{
    // For good: the window no longer floats over the file manager.
    if (PrefWin* window = MWinKit::prefWin())
        window->setFloating(false);
    try {
        if (MacOSKit::openSysPrefFinderExtension()) {
            MacOSKit::alertInfo(AppText::textLumvaneIsInYourFileManager(), AppText::textReopenYourFileManager());
            return;
        }
        // The order of the button titles is the contract with the check below: OK is the first
        // button, removal the second.
        const AlertRequest installed { AlertStyle::informational,
            AppText::textAlreadyInYourFileManager(),
            AppText::textReopenYourFileManager(),
            { MText::sysOK(), AppText::textRemoveFromFileManager() } };
        // Everything but the second button leaves the integration in place, so removal needs an
        // explicit choice.
        if (Alerts::presenter()->runModal(installed) != alertSecondButtonReturn)
            return;
        FileManagerIntegration::standard().uninstall();
        MacOSKit::alertInfo(AppText::textRemovedFromFileManager(), QString());
    } catch (const std::exception& error) {
        // Catches failures of both installing and uninstalling. This method runs as a slot of the
        // button, and an exception must not travel on through Qt's signal delivery.
        MacOSKit::alertError(error);
    }
}
