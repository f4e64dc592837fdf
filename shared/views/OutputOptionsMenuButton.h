// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QToolButton>

class QAction;
class SettingsStore;

// The output menu of the model selector: a borderless button showing only
// the "doc.badge.gearshape" symbol, whose menu holds six checkable items,
// each bound to its setting (checked is the stored value, a click stores
// the new one; a change by any writer shows at once):
//   WebP, AVIF | width x height in names, scale in names | previews in the
//   list, model descriptions.
// WebP and AVIF exclude each other: when one of them is stored on, the
// other is stored off; storing one off touches nothing else. Each item is
// named after its setting ("checkbox_webp"). Main thread.
class OutputOptionsMenuButton final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutputOptionsMenuButton)

public:
    explicit OutputOptionsMenuButton(SettingsStore& settings, QWidget* parent = nullptr);

    // The items in menu order (the separators left out).
    QList<QAction*> items() const;
    // The item of a setting's name; null for another name.
    QAction* item(const QString& settingName) const;

private:
    void onSettingChanged(const QString& key);
    void sync();

    SettingsStore& m_settings;
};
