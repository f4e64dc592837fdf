// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "foundation/text/VersionOrder.h"

namespace
{

struct Case {
    const char* installed;
    const char* offered;
    int expected; // sign of installed <=> offered
};

void expectOrder(const Case& c)
{
    SCOPED_TRACE(std::string(c.installed) + " vs " + c.offered);
    const auto order = VersionOrder::compare(QString::fromLatin1(c.installed), QString::fromLatin1(c.offered));
    EXPECT_EQ(order < 0 ? -1 : (order > 0 ? 1 : 0), c.expected);
    const auto reverse = VersionOrder::compare(QString::fromLatin1(c.offered), QString::fromLatin1(c.installed));
    EXPECT_EQ(reverse < 0 ? -1 : (reverse > 0 ? 1 : 0), -c.expected);
    EXPECT_EQ(VersionOrder::isOlder(QString::fromLatin1(c.installed), QString::fromLatin1(c.offered)), c.expected < 0);
}

} // namespace

// Versions order by number, component by component; never as plain text.
TEST(VersionOrder, ComparesComponentsAsNumbers)
{
    const Case cases[] = {
        { "1.2.0", "1.3.0", -1 },
        { "1.3", "1.3", 0 },
        { "1.9", "1.10", -1 },
        { "1.10", "1.9", 1 },
        { "2.0", "10.0", -1 },
        { "1.3", "1.3.0", 0 },
        { "1.3.0.0", "1.3", 0 },
        { "1.3", "1.3.1", -1 },
        { "1.07", "1.7", 0 },
        { "1.0.10", "1.0.9", 1 },
        { "99999999999999999999.1", "99999999999999999998.9", 1 },
        { "", "0.1", -1 },
        { "1.2b", "1.2a", 1 },
    };
    for (const Case& c : cases)
        expectOrder(c);
}

// A pre-release sorts before its release and after the version before it, so
// an installed beta is offered its release and a release is never offered
// its own beta.
TEST(VersionOrder, PreReleasesComeBeforeTheirRelease)
{
    const Case cases[] = {
        { "1.0-beta", "1.0", -1 },
        { "1.2rc", "1.2", -1 },
        { "1.0-rc1", "1.0.0", -1 },
        { "0.9", "1.0-beta", -1 },
        { "1.0-alpha", "1.0-beta", -1 },
        { "1.0-beta", "1.0-rc", -1 },
        { "1.0-beta2", "1.0-beta10", -1 },
        { "1.0-beta", "1.0-beta1", -1 },
        { "1.0-beta.2", "1.0-beta.10", -1 },
        { "1.0-beta", "1.0-beta.1", -1 },
        { "1.0.1-beta", "1.0", 1 },
        { "2.0b1", "1.9", 1 },
        { "1.0-beta", "1.0-beta", 0 },
        { "1.0-beta01", "1.0-beta1", 0 },
    };
    for (const Case& c : cases)
        expectOrder(c);
}
