// SPDX-License-Identifier: GPL-3.0-or-later
#include "ThemeModeViewModifier.h"

#include <QEvent>
#include <QWidget>

#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/SettingsStore.h"
#include "interface/theme/ThemePalette.h"

namespace
{

// Keeps a window's palette in step with a stored theme index. Construction, a change of the
// setting and a new parent of the view all lead to applyToWindow(), which reads the index afresh
// and sets the palette of the window that holds the view then.
constexpr int followSystem = 0;
constexpr int light = 1;

} // namespace

ThemeModeViewModifier::ThemeModeViewModifier(QWidget* content)
    : QObject(content)
    , m_content(content)
{
    content->installEventFilter(this);
    // Emitted on the writing thread; the connection brings it here.
    connect(&SettingsStore::standard(), &SettingsStore::changed, this, [this](const QString& key) {
        if (key == KelvoKeys::themeIndex.name)
            applyToWindow();
    });
    applyToWindow();
}

QWidget* ThemeModeViewModifier::apply(QWidget* content)
{
    new ThemeModeViewModifier(content);
    return content;
}

void ThemeModeViewModifier::applyToWindow()
{
    QWidget* window = m_content->window();
    // A window the view has left goes back to the program's palette.
    if (m_window && m_window != window)
        m_window->setPalette(QPalette());
    // Remembered so that the next call can reset this window if the view has moved; the QPointer
    // turns null should the window be destroyed first.
    m_window = window;
    const int themeIndex = SettingsStore::standard().get(KelvoKeys::themeIndex);
    if (themeIndex == followSystem) {
        // A default-constructed palette sets no roles of its own, so the window inherits again.
        window->setPalette(QPalette());
    } else {
        window->setPalette(ThemePalette::forScheme(themeIndex == light));
    }
}

bool ThemeModeViewModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::ParentChange)
        applyToWindow();
    return QObject::eventFilter(watched, event);
}
