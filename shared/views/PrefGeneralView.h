// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "settings/MLang.h"

class GlobalViewModel;
class PrefViewModel;
class QComboBox;
class QLayout;
class SettingsStore;

// The general page of the preferences window ("prefGenerate"): five rows in
// a scroll area without bars, each a label with its control at the trailing
// edge, three with a caption below:
//  1. "languagePicker": the interface language ("app_custom_language");
//  2. "themeSwitch": the light theme ("color_scheme_light": on light, off
//     dark, every window of the program at once);
//  3. "stayOnTopSwitch": "appFloating" (the main window follows it; an open
//     preferences window keeps the level it was made with);
//  4. "cleanButton": forgets the remembered output folders at once, without
//     asking (GlobalViewModel::cleanOutputHistory confirms with its alert);
//  5. "finderTipSwitch": "embed_finder_bottom_tips", the file-manager tip of
//     the main window's bottom bar.
// Every control shows the stored value and writes each change; the page
// keeps nothing but the language it saw last.
//
// Language: when the stored language changes while the page is shown (the
// picker writes it; choosing the current one writes nothing), the new
// language is stored for the next start and a warning asks to restart now:
// Restart relaunches the program (MacOSKit::relaunchAppOnLanguageChange) with
// the files it shows (GlobalViewModel::relaunchFiles()), Cancel keeps both stored values and the running program's
// language. The question runs modally inside the change. Main thread; the program's standard settings store.
class PrefGeneralView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefGeneralView)

public:
    static constexpr int pageMargin = 20;
    static constexpr int rowSpacing = 16;

    // The page reads nothing of the window's page selection.
    PrefGeneralView(PrefViewModel& prefViewModel, GlobalViewModel& globalViewModel, QWidget* parent = nullptr);
    ~PrefGeneralView() override;

    QComboBox* languagePicker() const { return m_languagePicker; }

private:
    // A line of the label and the control, the control at the trailing edge.
    static QLayout* line(const QString& label, QWidget* control);
    // The line with its caption below.
    static QLayout* captioned(QLayout* line, const QString& caption, const QString& captionName);
    void showStoredLanguage();
    void onSettingChanged(const QString& key);
    void languageChanged(MLang lang);

    GlobalViewModel& m_globalViewModel;
    SettingsStore& m_settings;
    MLang m_lang;
    QComboBox* m_languagePicker = nullptr;
};
