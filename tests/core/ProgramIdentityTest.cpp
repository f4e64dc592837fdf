// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "settings/ProgramIdentity.h"

// Pins each program's bundle identifier and executable name to literal strings, and checks that
// its info dictionary carries that same identifier and some version.
TEST(ProgramIdentity, TwoProgramsTwoIdentities)
{
    EXPECT_EQ(ProgramIdentity::bundleIdentifier(Program::app), QStringLiteral("com.tavelin.pixeno"));
    EXPECT_EQ(
        ProgramIdentity::bundleIdentifier(Program::quickAction), QStringLiteral("com.tavelin.pixeno.QuickAction"));
    for (const Program program : { Program::app, Program::quickAction }) {
        const QVariantMap info = ProgramIdentity::infoDictionary(program);
        // The literals above already fix bundleIdentifier(), so equality here holds the dictionary
        // to the same two strings.
        EXPECT_EQ(
            info.value(QStringLiteral("CFBundleIdentifier")).toString(), ProgramIdentity::bundleIdentifier(program));
        // A missing key yields an invalid QVariant, whose toString() is empty, so an absent
        // version fails like a blank one.
        EXPECT_FALSE(info.value(QStringLiteral("CFBundleShortVersionString")).toString().isEmpty());
    }
    // The executable names, which name each program's own folders.
    EXPECT_EQ(ProgramIdentity::infoDictionary(Program::app).value(QStringLiteral("CFBundleExecutable")).toString(),
        QStringLiteral("lumvane"));
    EXPECT_EQ(
        ProgramIdentity::infoDictionary(Program::quickAction).value(QStringLiteral("CFBundleExecutable")).toString(),
        QStringLiteral("lumvane-quick-action"));
}
