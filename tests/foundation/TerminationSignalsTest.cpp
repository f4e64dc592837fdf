// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <unistd.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include "foundation/system/TerminationSignals.h"
#include "support/SandboxTest.h"

namespace
{

// The handler installed for the signal now.
void (*handlerOf(int signalNumber))(int)
{
    struct sigaction current {
    };
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

} // namespace

class TerminationSignalsTest : public SandboxTest
{
};

// Each of SIGTERM, SIGINT and SIGHUP reaches the main thread once, as the
// first signal of an orderly end, whichever thread it hit; later ones are
// ignored; the process goes on. Afterwards the previous handlers are back.
TEST_F(TerminationSignalsTest, EachEndSignalReachesTheMainThreadOnce)
{
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signalNumber);
        const auto previous = handlerOf(signalNumber);
        {
            TerminationSignals endSignals;
            QSignalSpy received(&endSignals, &TerminationSignals::received);
            bool onMainThread = false;
            QObject::connect(&endSignals, &TerminationSignals::received, &endSignals, [&onMainThread] {
                onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            });
            EXPECT_EQ(endSignals.receivedSignal(), std::nullopt);

            ASSERT_EQ(::raise(signalNumber), 0);
            std::thread other([] { ::kill(::getpid(), SIGTERM); });
            other.join();
            ASSERT_TRUE(received.wait(5000));
            EXPECT_EQ(received.first().first().toInt(), signalNumber);
            EXPECT_TRUE(onMainThread);
            EXPECT_EQ(endSignals.receivedSignal(), signalNumber);
            QCoreApplication::processEvents();
            EXPECT_EQ(received.count(), 1) << "the end is under way: no second report";
        }
        EXPECT_EQ(handlerOf(signalNumber), previous);
    }
}
