// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QSizeF>

class QWidget;

// ViewModifiers::readSize: reports the size of a widget's subtree whenever it
// changes. Every reader's widget writes its size; the subtree's writers are
// its descendants' readers in tree order and then its own, and of these the
// first decides (MSizePreferenceKey::reduce), so a reader below another
// decides what the upper one reports. The widget owns the reader. Main
// thread.
class SizeReader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SizeReader)

public:
    SizeReader(QWidget* host, std::function<void(QSizeF)> onChange);

    QWidget* host() const { return m_host; }
    // The combined size of the subtree now.
    QSizeF preference() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reevaluate();

    QWidget* m_host;
    std::function<void(QSizeF)> m_onChange;
    std::optional<QSizeF> m_reported;
};
