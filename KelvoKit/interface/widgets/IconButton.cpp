// SPDX-License-Identifier: GPL-3.0-or-later
#include "IconButton.h"

#include <QEvent>
#include <QWidget>

#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/SettingsStore.h"

// Colours a widget's text by hover state and theme. As an event filter on the content it turns
// Enter and Leave into the hover flag; a change of that flag or of the light-scheme setting ends
// in applyColor(), which writes the colour into the content's palette.
IconButton::IconButton(QWidget* content)
    : QObject(content)
    , m_content(content)
{
    content->setContentsMargins(padding, padding, padding, padding);
    content->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    content->setAttribute(Qt::WA_Hover);
    content->installEventFilter(this);
    connect(&SettingsStore::standard(), &SettingsStore::changed, this, [this](const QString& key) {
        if (key == KelvoKeys::colorSchemeLight.name)
            applyColor();
    });
    applyColor();
}

QWidget* IconButton::apply(QWidget* content)
{
    // The pointer can be dropped: the content is the QObject parent and deletes it.
    new IconButton(content);
    return content;
}

Color IconButton::hoverColor() { return { QStringLiteral("#ff9500"), QStringLiteral("#ff9f0a") }; }

Color IconButton::normalColor() { return { QStringLiteral("#dddddd"), QStringLiteral("#cccccc") }; }

void IconButton::setHover(bool hover)
{
    if (hover == m_isHover)
        return;
    m_isHover = hover;
    applyColor();
}

void IconButton::applyColor()
{
    QPalette palette = m_content->palette();
    // Only the role the content names for its foreground changes; the rest of its palette stays.
    palette.setColor(m_content->foregroundRole(), (m_isHover ? hoverColor() : normalColor()).toQColor());
    m_content->setPalette(palette);
}

bool IconButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content) {
        if (event->type() == QEvent::Enter) {
            setHover(true);
        } else if (event->type() == QEvent::Leave) {
            setHover(false);
        }
    }
    // Events are only observed, so the content still gets them for its own handling.
    return QObject::eventFilter(watched, event);
}
