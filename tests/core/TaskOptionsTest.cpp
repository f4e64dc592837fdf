// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "settings/InterfaceLanguage.h"
#include "settings/Keys.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

// Checks how the enlarge, cartoon and pen options turn into raw values and back, and how stored
// settings are read. The plain tests compare the conversions with fixed tables, first for listed
// values and then for values outside them. The fixture tests use the sandbox, since one reads
// settings from a file written there and the other stores an interface language before it asks for
// labels.
class TaskOptionsTest : public SandboxTest
{
};

TEST(TaskOptions, RawValuesRoundTrip)
{
    const std::pair<EnlargeOption, int> enlarge[]
        = { { EnlargeOption::enlarge1X, 1 }, { EnlargeOption::enlarge2X, 2 }, { EnlargeOption::enlarge4X, 4 } };
    for (const auto& [option, raw] : enlarge) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(EnlargeOptions::rawValue(option), raw);
        EXPECT_EQ(EnlargeOptions::fromRawValue(raw), option);
    }
    const std::pair<CartoonStyle, const char*> cartoon[]
        = { { CartoonStyle::styleA, "A" }, { CartoonStyle::styleB, "B" } };
    for (const auto& [style, raw] : cartoon) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(CartoonStyles::rawValue(style), QLatin1String(raw));
        EXPECT_EQ(CartoonStyles::fromRawValue(QLatin1String(raw)), style);
    }
    const std::pair<SketchPenStyle, int> pen[]
        = { { SketchPenStyle::thin, 0 }, { SketchPenStyle::normal, 1 }, { SketchPenStyle::thick, 2 } };
    for (const auto& [style, raw] : pen) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(SketchPenStyles::rawValue(style), raw);
        EXPECT_EQ(SketchPenStyles::fromRawValue(raw), style);
    }
}

TEST(TaskOptions, RawValuesOutsideTheListGiveNone)
{
    // The gap matters as much as the ends: 3 lies between the listed 2 and 4, so a plain range
    // check from 1 to 4 would wrongly accept it.
    for (const int raw : { 0, 3, 5, -1, 8 }) {
        SCOPED_TRACE(raw);
        EXPECT_FALSE(EnlargeOptions::fromRawValue(raw).has_value());
    }
    // Matching is exact: lower-case "a" and the longer "AB" must fail although "A" is listed.
    for (const char* raw : { "C", "a", "", "AB" }) {
        SCOPED_TRACE(raw);
        EXPECT_FALSE(CartoonStyles::fromRawValue(QLatin1String(raw)).has_value());
    }
    for (const int raw : { -1, 3 }) {
        SCOPED_TRACE(raw);
        EXPECT_FALSE(SketchPenStyles::fromRawValue(raw).has_value());
    }
}

TEST_F(TaskOptionsTest, UnknownStoredValuesReadAsTheDefaults)
{
    // Written before the reads below. Each value is outside its list: the pen style is stored as a
    // number, so even the word "thick" does not match.
    m_sandbox.writeFile(QStringLiteral("config/lumvane/com.tavelin.pixeno.ini"),
        "[General]\nlast_enlarge_size=3\ncartoon_face_style=C\nsketch_pen_style=thick\n");
    const SettingsStore& store = SettingsStore::standard();
    EXPECT_EQ(store.get(Keys::lastEnlargeSize), EnlargeOption::enlarge4X);
    EXPECT_EQ(store.get(Keys::cartoonFaceStyle), CartoonStyle::styleA);
    EXPECT_EQ(store.get(Keys::sketchPenStyle), SketchPenStyle::normal);
}

TEST_F(TaskOptionsTest, PenStylesListThinToThickWithTheirLabels)
{
    InterfaceLanguage::storeForNextStart(MLang::english);
    const char* const labels[] = { "Thin", "Normal", "Thick" };
    // Stops the test on a wrong size, because the loop indexes labels, which has just three
    // entries.
    ASSERT_EQ(SketchPenStyles::allCases.size(), 3U);
    for (size_t i = 0; i < SketchPenStyles::allCases.size(); ++i) {
        // The position in allCases equals the raw value, so thick is at index 2 and has raw value
        // 2.
        EXPECT_EQ(SketchPenStyles::rawValue(SketchPenStyles::allCases.at(i)), static_cast<int>(i));
        EXPECT_EQ(SketchPenStyles::description(SketchPenStyles::allCases.at(i)).toStdString(), labels[i]);
    }
}
