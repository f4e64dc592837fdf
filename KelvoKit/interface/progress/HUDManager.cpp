// SPDX-License-Identifier: GPL-3.0-or-later
#include "HUDManager.h"

#include <QTimer>

// Holds the overlay's message, spinner flag and presented state, and passes every change through
// setIsPresented(), whose signal tells listeners to read them again.
HUDManager::HUDManager(QObject* parent)
    : QObject(parent)
{
}

void HUDManager::show(const QString& message)
{
    m_showsProgress = true;
    m_message = message;
    setIsPresented(true, true);
}

void HUDManager::update(const QString& message) { show(message); }

void HUDManager::hide() { setIsPresented(false, true); }

void HUDManager::hide(const QString& message)
{
    // Set before setIsPresented(), since directly connected slots read both during the emit.
    m_showsProgress = false;
    m_message = message;
    setIsPresented(true, false);
    QTimer::singleShot(finalMessageDuration, this, [this] { setIsPresented(false, true); });
}

void HUDManager::setIsPresented(bool presented, bool animated)
{
    m_isPresented = presented;
    emit isPresentedChanged(presented, animated);
}
