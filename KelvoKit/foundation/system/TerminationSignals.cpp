// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/system/TerminationSignals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "foundation/system/DiagnosticPrint.h"

namespace
{

// Carries a signal from its handler into the Qt event loop through a pipe. The constructor opens
// the pipe, attaches a notifier and only then installs the handlers; onSignal() writes one byte
// per signal, and the notifier calls onReadable(), which empties the pipe and emits received().
// The pipe and the replaced actions are file-level state because a plain signal handler has no
// object to reach them through. The destructor undoes the steps in reverse.
constexpr std::array<int, 3> caughtSignals { SIGTERM, SIGINT, SIGHUP };

// The pipe the handler writes into: [0] read by the main thread, [1]
// written by the handler. -1 while no instance lives.
std::array<int, 2> wakePipe { -1, -1 };
// Entry i belongs to caughtSignals[i]; the destructor relies on the same order.
std::array<struct sigaction, caughtSignals.size()> previousActions {};

// Only async-signal-safe calls: write() and errno kept as it was.
void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    if (wakePipe[1] >= 0) {
        // If the pipe is full, the write fails at once and the byte is dropped. That loses no
        // wake-up, since earlier bytes are still waiting to be read.
        [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    Q_ASSERT(wakePipe[0] < 0);
    // O_NONBLOCK keeps the handler from hanging on a full pipe and lets the read loop end on an
    // empty one. O_CLOEXEC keeps the pipe out of programs started later.
    if (::pipe2(wakePipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        DiagnosticPrint::line(QStringLiteral("No pipe for the end signals: ")
            + QString::fromLocal8Bit(std::error_code(errno, std::generic_category()).message()));
        // No handlers are installed on this path, so the signals keep their previous effect, and
        // the negative descriptor makes the destructor return early.
        wakePipe = { -1, -1 };
        return;
    }
    m_notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);

    struct sigaction action {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on; the end comes through the event loop.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i)
        ::sigaction(caughtSignals[i], &action, &previousActions[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (wakePipe[0] < 0)
        return;
    // The previous actions go back before the pipe is closed, so that a later signal does not
    // write to a closed descriptor.
    for (std::size_t i = 0; i < caughtSignals.size(); ++i)
        ::sigaction(caughtSignals[i], &previousActions[i], nullptr);
    delete m_notifier;
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
    wakePipe = { -1, -1 };
}

void TerminationSignals::onReadable()
{
    unsigned char byte = 0;
    bool any = false;
    int first = 0;
    // Reads until the pipe is empty, or the notifier would fire again. Bytes 15 and 2 waiting
    // together leave first at 15.
    while (::read(wakePipe[0], &byte, 1) == 1) {
        if (!any)
            first = byte;
        any = true;
    }
    if (!any || m_received)
        return;
    // Set before the emit, so a slot that asks receivedSignal() already sees the number.
    m_received = first;
    DiagnosticPrint::line(QStringLiteral("Ending on signal ") + QString::number(first));
    emit received(first);
}
