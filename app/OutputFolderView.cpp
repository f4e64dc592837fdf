// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFolderView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QToolButton>

#include "MainWindowText.h"
#include "foundation/files/BookmarkManager.h"
#include "foundation/text/UrlNaming.h"
#include "foundation/files/UrlOpening.h"
#include "foundation/files/UrlSandbox.h"
#include "interface/theme/Color.h"
#include "interface/symbols/Symbols.h"
#include "pipeline/GlobalViewModel.h"

namespace
{

// Shows the output folder as a text-only menu button between a folder icon and an open button. The
// widget keeps no folder of its own: menu items only call setOutputFolder() on the state object,
// whose change signals run refresh(), and refresh() rewrites the label and rebuilds the whole
// menu. The menu object itself stays the same throughout, so a pointer from menu() remains good
// while its actions are replaced.
constexpr int rowSpacing = 2;
constexpr int folderIconHeight = 12;
constexpr int openIconHeight = 14;

// The accent colour of the palette, resolved when drawn.
Color accent()
{
    return Color(NSColor::dynamic([] { return NSColor::fromQColor(QPalette().color(QPalette::Highlight)); }));
}

} // namespace

OutputFolderView::OutputFolderView(GlobalViewModel& globalViewModel, QWidget* parent)
    : QWidget(parent)
    , m_globalViewModel(globalViewModel)
{
    setObjectName(QStringLiteral("outputFolderView"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("folderIcon"));
    icon->setPixmap(Symbols::icon(QStringLiteral("folder"), accent()).pixmap(folderIconHeight, folderIconHeight));

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("outputFolderMenu"));
    m_menuButton->setAutoRaise(true);
    // A click opens the menu at once; the button has no action of its own.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menu = new QMenu(m_menuButton);
    m_menuButton->setMenu(m_menu);

    m_open = new QToolButton(this);
    m_open->setObjectName(QStringLiteral("openOutputFolder"));
    m_open->setAutoRaise(true);
    m_open->setIcon(Symbols::icon(QStringLiteral("arrow.right.circle"), accent()));
    m_open->setIconSize(QSize(openIconHeight, openIconHeight));
    m_open->setToolTip(MainWindowText::textOpenOutputFolderInFinde());
    connect(m_open, &QToolButton::clicked, this, [this] {
        // Read at the click, not when the button was made, so it is the current choice that opens.
        const std::optional<Url> folder = m_globalViewModel.outputFolder();
        if (!folder)
            return;
        // The folder's access is restored for the hand-over.
        const bool accessing = UrlExt::startAccessingSecurityScopedResource(*folder);
        UrlExt::openFolderInFinder(*folder);
        // Stopped only when the start succeeded, which keeps the two calls in pairs.
        if (accessing)
            UrlExt::stopAccessingSecurityScopedResource(*folder);
    });

    auto* row = new QHBoxLayout(this);
    row->setSpacing(rowSpacing);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(icon);
    row->addWidget(m_menuButton);
    row->addWidget(m_open);
    row->addStretch();

    // The label and the open button depend on the chosen folder, the items on the remembered ones;
    // refresh() redoes both for either signal.
    connect(&m_globalViewModel, &GlobalViewModel::outputFolderChanged, this, &OutputFolderView::refresh);
    connect(&m_globalViewModel, &GlobalViewModel::outputHistorysChanged, this, &OutputFolderView::refresh);
    refresh();
}

OutputFolderView::~OutputFolderView() = default;

void OutputFolderView::refresh()
{
    const std::optional<Url> folder = m_globalViewModel.outputFolder();
    QString label = MainWindowText::textOutputFolder() + QStringLiteral(": ");
    // Without a folder the label ends after the colon and the space.
    if (folder)
        label += UrlExt::friendlyFolderPath(*folder);
    m_menuButton->setText(label);
    m_open->setVisible(folder.has_value());

    // The actions belong to the menu, so clearing it deletes them and their connections too;
    // without this each refresh would add the items again.
    m_menu->clear();
    // Clears the choice, so the next start asks for a folder.
    QAction* none = m_menu->addAction(MainWindowText::textAskForOutputFolderAtStart());
    none->setObjectName(QStringLiteral("noOutputFolder"));
    connect(none, &QAction::triggered, this, [this] { m_globalViewModel.setOutputFolder(std::nullopt); });
    m_menu->addSeparator();
    for (const Url& remembered : m_globalViewModel.outputHistorys()) {
        QAction* item = m_menu->addAction(UrlExt::friendlyFolderPath(remembered));
        // The text is a friendly form of the path, so the full URL is kept with the item.
        item->setData(remembered.absoluteString());
        // The folder is captured by copy, since the loop's reference is gone by the time the item
        // is chosen.
        connect(item, &QAction::triggered, this, [this, remembered] { m_globalViewModel.setOutputFolder(remembered); });
    }
}
