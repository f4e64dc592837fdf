// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsBinding.h"

#include <QAbstractButton>
#include <QSignalBlocker>

#include "foundation/system/SettingsStore.h"

namespace SettingsBinding
{

// Ties a button and a stored key together in both directions: toggles write to the store, and the
// store's changed signal sets the button.
void bindChecked(QAbstractButton* button, const SettingsKey<bool>& key, SettingsStore& store)
{
    // Set before toggled is connected, so showing the initial value writes nothing through this
    // binding.
    button->setChecked(store.get(key));
    QObject::connect(button, &QAbstractButton::toggled, button, [&store, key](bool checked) {
        if (store.get(key) != checked)
            store.set(key, checked);
    });
    // Queued to the button's thread when written elsewhere.
    QObject::connect(&store, &SettingsStore::changed, button, [button, &store, key](const QString& name) {
        if (name != key.name)
            return;
        // Keeps toggled from firing, so a value coming from the store is not sent back to it;
        // other listeners of toggled hear nothing either.
        const QSignalBlocker quiet(button);
        button->setChecked(store.get(key));
        button->update();
    });
}

void bindChecked(QAbstractButton* button, const SettingsKey<bool>& key)
{
    bindChecked(button, key, SettingsStore::standard());
}

} // namespace SettingsBinding
