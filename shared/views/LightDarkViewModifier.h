// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class SettingsStore;

// The program's fixed look, light or dark, chosen by the setting
// "color_scheme_light" (true light; false or no stored value dark), never by
// the desktop's appearance.
//
// The look belongs to the whole program: the light or dark palette on the
// Fusion style is the application's (ThemePalette::applyToApplication), so
// every top-level window, those opened later and dialogs included, shows it.
// A change of the setting, written on any thread, switches every open window
// at once on the main thread, without reopening; theme colours (Color,
// NSColor::theme) resolve from the same setting at the next repaint, which
// the palette change brings about.
class LightDarkViewModifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LightDarkViewModifier)

public:
    // Puts the chosen look in place and keeps it following the setting of
    // the program's settings store (SettingsStore::standard(); a store opened
    // anew since the last call is followed from this call on). Each program
    // calls it before showing its first window; further calls only check.
    // Main thread; needs the QApplication object.
    static void install();

private:
    LightDarkViewModifier();

    void follow(SettingsStore& store);
    void onSettingChanged(const QString& key);

    QPointer<SettingsStore> m_store;
};
