// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefAboutView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/identity/KelvoApp.h"
#include "foundation/system/Bundle.h"
#include "foundation/text/MText.h"
#include "foundation/files/UrlOpening.h"
#include "interface/imageview/ImageView.h"
#include "interface/theme/TextStyle.h"
#include "interface/imageview/ViewImage.h"
#include "reporting/LogMan.h"
#include "settings/AppText.h"
#include "update/MUpdaterViewModel.h"
#include "update/UpdaterController.h"

namespace
{

// The application icon of the resources, largest first; the empty picture
// when there is none.
ViewImage applicationIcon()
{
    // A size that is missing, or whose picture turns out empty, is skipped and the next smaller
    // one is tried.
    for (const char* name : { "AppIcon-256", "AppIcon-128" }) {
        const auto url = Bundle::main().url(QLatin1String(name), QStringLiteral("png"), QStringLiteral("icons"));
        if (url) {
            ViewImage icon = ViewImage::local(*url);
            if (!icon.isEmpty())
                return icon;
        }
    }
    return ViewImage::path(QStringLiteral("AppIcon"));
}

} // namespace

// Builds a fixed page: icon and texts in a centred header, a centred row of buttons below, and a
// stretch that holds both at the top. Widgets made without a parent get this view as their parent
// when their layout joins the stack.
PrefAboutView::PrefAboutView(PrefViewModel& /*prefViewModel*/, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("prefAboutView"));
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(partSpacing);
    stack->setContentsMargins(0, 0, 0, 0);

    auto* header = new QHBoxLayout;
    header->setSpacing(headerSpacing);
    header->setContentsMargins(0, headerTopMargin, 0, 0);
    header->addStretch(1);
    header->addWidget(makeIcon(), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(textSpacing);
    auto* name = new QLabel(AppText::localizedAppText(QStringLiteral("Lumvane+")));
    name->setObjectName(QStringLiteral("productName"));
    QFont nameFont = TextStyle::title();
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(KelvoApp::version());
    version->setObjectName(QStringLiteral("productVersion"));
    version->setForegroundRole(QPalette::PlaceholderText);
    version->setAlignment(Qt::AlignCenter);
    // This stretch and its twin after the version centre the two lines against the height of the
    // icon.
    texts->addStretch(1);
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addStretch(1);
    header->addLayout(texts);
    header->addStretch(1);
    stack->addLayout(header);

    auto* buttons = new QHBoxLayout;
    // The style's own spacing, not the stack's.
    buttons->setSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    buttons->addStretch(1);
    auto* check = new QPushButton(MText::sysCheckForUpdates());
    check->setObjectName(QStringLiteral("checkUpdatesButton"));
    // The updater is fetched at the click, so building the page doesn't create it.
    connect(
        check, &QPushButton::clicked, this, [] { MUpdaterViewModel::shared().updaterController().checkForUpdates(); });
    auto* mail = new QPushButton(MText::sysMailSupport());
    mail->setObjectName(QStringLiteral("mailSupportButton"));
    connect(mail, &QPushButton::clicked, this, [] { KelvoApp::mailSupport(MyAppsId::pixeno); });
    auto* logs = new QPushButton(MText::sysAppLogs());
    logs->setObjectName(QStringLiteral("appLogsButton"));
    // Without a log file there is no URL, and the click does nothing.
    connect(logs, &QPushButton::clicked, this, [] {
        if (const auto file = LogMan::shared().logFileURL())
            UrlExt::useSystemAppOpen(*file);
    });
    // The order of this list is the order on screen.
    for (QPushButton* button : { check, mail, logs })
        buttons->addWidget(button);
    buttons->addStretch(1);
    stack->addLayout(buttons);
    stack->addStretch(1);
}

PrefAboutView::~PrefAboutView() = default;

// Returns a widget without a parent, which the header's layout takes over. Both kinds of result
// carry the same object name, so a lookup needn't know which one was made.
QWidget* PrefAboutView::makeIcon()
{
    const ViewImage icon = applicationIcon();
    if (icon.isEmpty()) {
        auto* symbol = new ImageView(ViewImage::symbol(QStringLiteral("photo")));
        symbol->setObjectName(QStringLiteral("appIcon"));
        symbol->fitIcon(iconWidth);
        return symbol;
    }
    // Scaled to the width, aspect ratio kept, corners cut round.
    const QImage& picture = icon.picture();
    // Height for the fixed width, computed as double to avoid integer division: a square picture
    // gives iconWidth, one twice as wide as high gives half of it. The lower bounds prevent a
    // division by zero and an empty image.
    const int height = qMax(1, qRound(double(iconWidth) * picture.height() / qMax(1, picture.width())));
    // Two pixels per unit in each direction keep the icon sharp on dense screens.
    const qreal ratio = 2.0;
    QImage rounded(QSize(iconWidth, height) * ratio, QImage::Format_ARGB32_Premultiplied);
    // Must be set before painting, so that the painter works in units of iconWidth; otherwise the
    // drawing would cover just a quarter of the image.
    rounded.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, and the corners outside the clip are never painted, so
    // they must be cleared first.
    rounded.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is turned into a pixmap.
        QPainter painter(&rounded);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath corners;
        corners.addRoundedRect(QRectF(0, 0, iconWidth, height), iconCornerRadius, iconCornerRadius);
        // The clip must be set before the picture is drawn, as it doesn't affect what is already
        // painted.
        painter.setClipPath(corners);
        painter.drawImage(QRectF(0, 0, iconWidth, height), picture);
    }
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("appIcon"));
    label->setPixmap(QPixmap::fromImage(rounded));
    // The size is in units, not pixels: the pixmap keeps the ratio of 2 and so fills the label
    // exactly.
    label->setFixedSize(iconWidth, height);
    return label;
}
