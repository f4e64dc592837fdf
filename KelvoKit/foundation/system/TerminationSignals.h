// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a closed terminal) turned
// into an orderly end: while an instance lives, they are caught and the
// first one is handed to the main thread as received(), so the program can
// end the way Quit or Close ends it. Later ones are ignored: the end is
// under way. The handler itself only writes the signal's number into a
// pipe, which the main thread's event loop reads.
//
// One instance at a time, made and destroyed on the main thread; the
// destructor puts the previous handlers back.
class TerminationSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignals)

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // The signal received first; none before.
    std::optional<int> receivedSignal() const { return m_received; }

signals:
    // On the main thread, once.
    void received(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
    std::optional<int> m_received;
};
