// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include <QObject>

#include "foundation/system/MainQueue.h"
#include "foundation/system/PublishedExt.h"
#include "support/SandboxTest.h"

// Checks that a didSet subscription reports field changes later, on the main thread, whether the
// setter ran there or on a worker. One field is changed three times: from the test's thread, from
// a worker, and after disconnecting.
class PublishedExtTest : public SandboxTest
{
};

// objectName is a field whose change signal carries the new value.
TEST_F(PublishedExtTest, ValuesArriveLaterOnTheMainThreadWithTheFieldAlreadyStored)
{
    QObject field;
    QStringList seen;
    bool allOnMain = true;
    const QMetaObject::Connection subscription
        = PublishedExt::didSet(&field, &QObject::objectNameChanged, [&](const QString& value) {
              allOnMain = allOnMain && MainQueue::isMainThread();
              // Pairs the delivered value with what the field holds at that moment, so
              // "first|first" proves that the store came before the delivery.
              seen.append(value + QLatin1Char('|') + field.objectName());
          });
    ASSERT_TRUE(subscription);

    field.setObjectName(QStringLiteral("first"));
    EXPECT_TRUE(seen.isEmpty()); // not inside the setter
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.front(), QStringLiteral("first|first"));

    std::thread writer([&] { field.setObjectName(QStringLiteral("second")); });
    writer.join();
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), QStringLiteral("second|second"));
    EXPECT_TRUE(allOnMain);

    QObject::disconnect(subscription);
    field.setObjectName(QStringLiteral("third"));
    // The marker is queued after the last change; waiting for it gives an unwanted delivery the
    // chance to show up.
    bool drained = false;
    MainQueue::async([&] { drained = true; });
    ASSERT_TRUE(waitUntil([&] { return drained; }));
    EXPECT_EQ(seen.size(), 2);
}
