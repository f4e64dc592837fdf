// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QStringList>

#include "foundation/system/ScreenSleepInhibitor.h"

// Records requests; agrees with increasing handles unless set to refuse.
class RecordingScreenSleepInhibitor final : public ScreenSleepInhibitor
{
public:
    std::optional<quint32> inhibit(const QString& reason) override;
    // Any cookie is recorded, even one that was not handed out or was released before, so a test
    // can compare this list with its handles.
    void release(quint32 cookie) override { m_released.push_back(cookie); }

    const QStringList& reasons() const { return m_reasons; }
    const std::vector<quint32>& released() const { return m_released; }
    void setRefuse(bool refuse) { m_refuse = refuse; }

private:
    QStringList m_reasons;
    std::vector<quint32> m_released;
    // The first granted request gets 7 and the next 8; a refused one uses up no number.
    quint32 m_nextCookie = 7;
    bool m_refuse = false;
};
