// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

// A stand-in for the desktop's settings portal on a test's private bus: owns
// "org.freedesktop.portal.Desktop" and answers
// org.freedesktop.portal.Settings ReadOne and Read for "color-scheme" of
// "org.freedesktop.appearance". It answers from a thread of its own, so a
// blocking question from the main thread gets its reply.
class FakeSettingsPortal final
{
public:
    explicit FakeSettingsPortal(const QString& busAddress);
    ~FakeSettingsPortal();
    FakeSettingsPortal(const FakeSettingsPortal&) = delete;
    FakeSettingsPortal& operator=(const FakeSettingsPortal&) = delete;

    // True once the name and the object are on the bus.
    bool isRegistered() const { return m_registered; }
    // The value answered (none: the portal's "not found" error).
    void setColorScheme(std::optional<QVariant> value);
    // Whether ReadOne is offered; older portals answer Read alone (a
    // variant inside a variant) and refuse ReadOne as an unknown method.
    void setOffersReadOne(bool offers);
    // The methods asked, in order.
    QStringList calls() const;
    // Leaves the bus: no portal any more.
    void unregister();

private:
    class Object;

    QString m_connectionName;
    QThread m_thread;
    std::unique_ptr<Object> m_object;
    bool m_registered = false;
};
