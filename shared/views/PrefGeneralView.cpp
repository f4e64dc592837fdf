// SPDX-License-Identifier: GPL-3.0-or-later
#include "views/PrefGeneralView.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/system/AlertPresenter.h"
#include "foundation/files/MacOSKit.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/MText.h"
#include "interface/state/SettingsBinding.h"
#include "interface/widgets/SwitchToggle.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/AppText.h"
#include "settings/InterfaceLanguage.h"
#include "settings/Keys.h"

// The page is a view onto the settings store: controls write to it, and its changed signal comes
// back through onSettingChanged, whichever part of the program made the change. m_lang is read
// from m_settings in the initializer list, so m_settings must stay declared before it. It holds
// the language last dealt with and is what later tells a real change from a repeated signal.
PrefGeneralView::PrefGeneralView(PrefViewModel& /*prefViewModel*/, GlobalViewModel& globalViewModel, QWidget* parent)
    : QWidget(parent)
    , m_globalViewModel(globalViewModel)
    , m_settings(SettingsStore::standard())
    , m_lang(m_settings.get(Keys::appCustomLanguage))
{
    setObjectName(QStringLiteral("prefGeneralView"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("generalScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->addWidget(scroll);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(rowSpacing);

    m_languagePicker = new QComboBox;
    m_languagePicker->setObjectName(QStringLiteral("languagePicker"));
    m_languagePicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each entry shows the description but carries the raw value as its data. Reading and finding
    // entries go by that data, so neither depends on the order of the list or the wording shown.
    for (const MLang lang : MLangs::allCases)
        m_languagePicker->addItem(MLangs::description(lang), MLangs::rawValue(lang));
    showStoredLanguage();
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // showing a stored value does not write it back. It also comes when the current entry is
    // chosen again, which is why the value is compared before it is set.
    connect(m_languagePicker, &QComboBox::activated, this, [this](int index) {
        const auto lang = MLangs::fromRawValue(m_languagePicker->itemData(index).toString());
        if (lang && *lang != m_settings.get(Keys::appCustomLanguage))
            m_settings.set(Keys::appCustomLanguage, *lang);
    });
    // Each control gets its object name before it is passed to line(), which derives the label's
    // name from it.
    rows->addLayout(line(MText::sysAppearanceLanguage(), m_languagePicker));

    auto* theme = new SwitchToggle;
    theme->setObjectName(QStringLiteral("themeSwitch"));
    SettingsBinding::bindChecked(theme, Keys::colorSchemeLight, m_settings);
    rows->addLayout(line(MText::sysLightDarkTheme(), theme));

    auto* floating = new SwitchToggle;
    floating->setObjectName(QStringLiteral("stayOnTopSwitch"));
    SettingsBinding::bindChecked(floating, Keys::appFloating, m_settings);
    rows->addLayout(captioned(line(MText::sysStayOnTop(), floating),
        AppText::textEasyForDragFileToAddImages(),
        QStringLiteral("stayOnTopCaption")));

    auto* clean = new QPushButton(MText::sysClean());
    clean->setObjectName(QStringLiteral("cleanButton"));
    connect(clean, &QPushButton::clicked, this, [this] { m_globalViewModel.cleanOutputHistory(); });
    rows->addLayout(captioned(line(AppText::textCleanSavedOutputHistory(), clean),
        AppText::textByDefaultEachSelectedOutput(),
        QStringLiteral("cleanCaption")));

    auto* tip = new SwitchToggle;
    tip->setObjectName(QStringLiteral("finderTipSwitch"));
    SettingsBinding::bindChecked(tip, Keys::embedFinderBottomTips, m_settings);
    rows->addLayout(captioned(line(AppText::textShowBottomStatusbarEmbedTip(), tip),
        AppText::textIntegrateWithFindersQuickAc(),
        QStringLiteral("finderTipCaption")));
    // Keeps the rows together at the top when the viewport is higher than they are.
    rows->addStretch(1);

    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Connected after the controls are built, since the slot uses the picker. With this page as
    // the receiver, Qt drops the connection when the page is destroyed, although the store lives
    // on.
    connect(&m_settings, &SettingsStore::changed, this, &PrefGeneralView::onSettingChanged);
}

PrefGeneralView::~PrefGeneralView() = default;

// The control must already have its name: "themeSwitch" gives its label "themeSwitchLabel". The
// stretch between the two pushes the control to the trailing edge. The returned layout has no
// parent, so the caller has to add it to another one, which takes it over.
QLayout* PrefGeneralView::line(const QString& label, QWidget* control)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The style's own spacing, not the page's.
    row->setSpacing(QApplication::style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    auto* text = new QLabel(label);
    text->setObjectName(control->objectName() + QStringLiteral("Label"));
    row->addWidget(text, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

// Takes over the line it is given, so the caller adds only the returned group to the page.
QLayout* PrefGeneralView::captioned(QLayout* line, const QString& caption, const QString& captionName)
{
    auto* group = new QVBoxLayout;
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(QApplication::style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    group->addLayout(line);
    auto* text = new QLabel(caption);
    text->setObjectName(captionName);
    text->setWordWrap(true);
    // The tertiary text colour of the theme of the moment.
    text->setForegroundRole(QPalette::PlaceholderText);
    group->addWidget(text);
    return group;
}

// Runs at construction and after each change of the stored language. findData gives -1 when no
// entry carries the stored value, and the picker then shows no entry. The blocker keeps the
// picker's own signals quiet while the index moves.
void PrefGeneralView::showStoredLanguage()
{
    const QSignalBlocker quiet(m_languagePicker);
    m_languagePicker->setCurrentIndex(
        m_languagePicker->findData(MLangs::rawValue(m_settings.get(Keys::appCustomLanguage))));
}

// The picker is brought in line first, even if the language turns out to be the one already known.
// Only a value different from m_lang goes on to the question. With m_lang at A, storing B asks
// once; a second signal for B asks nothing; going back to A asks again, also after Cancel.
void PrefGeneralView::onSettingChanged(const QString& key)
{
    if (key != Keys::appCustomLanguage.name)
        return;
    showStoredLanguage();
    const MLang lang = m_settings.get(Keys::appCustomLanguage);
    if (lang == m_lang)
        return;
    // Set before the question, because the modal alert runs an event loop: a further signal for
    // the same language arriving meanwhile finds no difference and does not open a second alert.
    m_lang = lang;
    languageChanged(lang);
}

void PrefGeneralView::languageChanged(MLang lang)
{
    // Stored before asking, so the choice holds for the next start whichever button is pressed.
    InterfaceLanguage::storeForNextStart(lang, m_settings);
    const AlertRequest question { AlertStyle::warning,
        MText::sysAreYouSure(),
        MText::sysSwitchLanguageNeedRestart(),
        { MText::sysRestart(), MText::sysCancel() } };
    // The first button is Restart, by the order of the titles above. The list of files is fetched
    // only after that answer, so it reflects what is shown at the moment of relaunching.
    if (Alerts::presenter()->runModal(question) == alertFirstButtonReturn)
        MacOSKit::relaunchAppOnLanguageChange(m_globalViewModel.relaunchFiles());
}
