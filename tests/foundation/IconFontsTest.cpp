// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include "foundation/identity/KelvoKit.h"

namespace
{

const QStringList families = {
    QStringLiteral("DevOpicons"),
    QStringLiteral("file-icons"),
    QStringLiteral("FontAwesome"),
    QStringLiteral("MFixx"),
    QStringLiteral("octicons"),
};

// The family is known and resolves to itself, not to a fallback font.
bool isUsable(const QString& family)
{
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QFontInfo(font).family() == family && QFontDatabase::families().contains(family);
}

} // namespace

// Each test runs in a process of its own, so registrations start afresh.
TEST(IconFonts, RegisterFontsLoadsEveryFamily)
{
    for (const QString& family : families)
        EXPECT_FALSE(QFontDatabase::families().contains(family)) << family.toStdString();
    KelvoKit::registerFonts();
    KelvoKit::registerFonts();
    for (const QString& family : families)
        EXPECT_TRUE(isUsable(family)) << family.toStdString();

    // Font Awesome's "home" icon (U+F015) is a real glyph with a width.
    QFont awesome(QStringLiteral("FontAwesome"));
    awesome.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(awesome);
    EXPECT_TRUE(metrics.inFont(QChar(0xF015)));
    EXPECT_GT(metrics.horizontalAdvance(QChar(0xF015)), 0);
}

TEST(IconFonts, RegisterFontAwesomeLoadsOnlyFontAwesome)
{
    KelvoKit::registerFontAwesome();
    EXPECT_TRUE(isUsable(QStringLiteral("FontAwesome")));
    EXPECT_FALSE(QFontDatabase::families().contains(QStringLiteral("octicons")));
    EXPECT_FALSE(QFontDatabase::families().contains(QStringLiteral("DevOpicons")));
}
