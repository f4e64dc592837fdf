// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "reporting/ReportSpool.h"
#include "support/Sandbox.h"

// Fills a size-limited spool past its limit, then checks which bodies survive, that the entries
// oldest() returned can be removed, and that the rest persist in the folder.
TEST(ReportSpool, KeepsTheNewestBodiesWithinItsLimitInOrder)
{
    Sandbox sandbox;
    ReportSpool spool(sandbox.path(QStringLiteral("spool")), 1000);
    // Thirty bodies of 100 bytes against a limit of 1000 leave the last ten, 20 to 29.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(spool.append(QByteArray::number(i).rightJustified(100, '.')));
    EXPECT_FALSE(spool.append(QByteArray(1001, 'x'))) << "a body larger than the whole spool is not kept";
    ASSERT_EQ(spool.count(), 10);
    const QList<ReportSpool::Entry> entries = spool.oldest(100);
    ASSERT_EQ(entries.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(entries[i].body, QByteArray::number(20 + i).rightJustified(100, '.'));

    // Drops 20, 21 and 22, so 23 becomes the oldest.
    spool.remove(spool.oldest(3));
    EXPECT_EQ(spool.count(), 7);
    EXPECT_EQ(spool.oldest(1).first().body, QByteArray::number(23).rightJustified(100, '.'));
    // A second spool over the same folder (the next run) sees the same bodies.
    EXPECT_EQ(ReportSpool(spool.folder(), 1000).count(), 7);
}
