// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/OutputOptionsMenuButton.h"

#include <array>

#include <QMenu>

#include "foundation/system/SettingsStore.h"
#include "interface/symbols/Symbols.h"
#include "settings/AppText.h"
#include "settings/Keys.h"

namespace
{

// Fills a tool button's menu with checkable items from one table and keeps them in step with the
// settings store. A click writes the item's setting and nothing more; the store's change signal
// then leads to onSettingChanged(), which settles the two formats that exclude each other and
// calls sync() to set the check marks from the stored values. Changes made elsewhere take the same
// way back. The table holds pointers to the keys, so these must live as long as the button.
struct Item {
    const SettingsKey<bool>* key;
    const QString& (*text)();
    // A separator comes before the item.
    bool startsGroup;
};

// Built on the first call and then shared. The order is the menu's order, and startsGroup on the
// third and fifth entries makes three groups of two.
const std::array<Item, 6>& itemTable()
{
    static const std::array<Item, 6> table {
        Item { &Keys::checkboxWebp, &AppText::textCompressOutFileToWebpFo, false },
        Item { &Keys::checkboxAvif, &AppText::textCompressOutFileToAvifFo, false },
        Item { &Keys::checkboxFileWh, &AppText::textAppendWidthXHeightToFil, true },
        Item { &Keys::checkboxFileAt, &AppText::textAppendXSizeToFilename, false },
        Item { &Keys::previewImageCell, &AppText::textPreviewImageInCell, true },
        Item { &Keys::showAiModelDesc, &AppText::textShowAiModelDescription, false },
    };
    return table;
}

} // namespace

OutputOptionsMenuButton::OutputOptionsMenuButton(SettingsStore& settings, QWidget* parent)
    : QToolButton(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("outputMenuButton"));
    setIcon(Symbols::icon(QStringLiteral("doc.badge.gearshape")));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    // No menu arrow: the symbol alone.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("outputMenu"));
    for (const Item& entry : itemTable()) {
        if (entry.startsGroup)
            menu->addSeparator();
        QAction* action = menu->addAction(entry.text());
        // The setting's name is how item() finds the action again, so it must differ between
        // entries.
        action->setObjectName(entry.key->name);
        action->setCheckable(true);
        const SettingsKey<bool>* key = entry.key;
        // triggered comes from the user and not from setChecked(), so sync() never writes a
        // setting.
        connect(action, &QAction::triggered, this, [this, key](bool checked) { m_settings.set(*key, checked); });
    }
    setMenu(menu);

    connect(&m_settings, &SettingsStore::changed, this, &OutputOptionsMenuButton::onSettingChanged);
    sync();
}

// A QMenu keeps its separators as actions too, so they are filtered out here.
QList<QAction*> OutputOptionsMenuButton::items() const
{
    QList<QAction*> found;
    const QList<QAction*> actions = menu()->actions();
    for (QAction* action : actions) {
        if (!action->isSeparator())
            found << action;
    }
    return found;
}

QAction* OutputOptionsMenuButton::item(const QString& settingName) const
{
    const QList<QAction*> actions = items();
    for (QAction* action : actions) {
        if (action->objectName() == settingName)
            return action;
    }
    return nullptr;
}

// The format stored last wins: with AVIF on, storing WebP on turns AVIF off. That write's own
// signal finds just one format on and ends there. A change of another setting leaves both as they
// are.
void OutputOptionsMenuButton::onSettingChanged(const QString& key)
{
    // Only one compressed format at a time.
    const bool both = m_settings.get(Keys::checkboxWebp) && m_settings.get(Keys::checkboxAvif);
    if (both && key == Keys::checkboxWebp.name) {
        m_settings.set(Keys::checkboxAvif, false);
    } else if (both && key == Keys::checkboxAvif.name) {
        m_settings.set(Keys::checkboxWebp, false);
    }
    sync();
}

// Refreshes all items whichever setting changed, because one change may have switched a second
// setting.
void OutputOptionsMenuButton::sync()
{
    for (const Item& entry : itemTable()) {
        if (QAction* action = item(entry.key->name))
            action->setChecked(m_settings.get(*entry.key));
    }
}
