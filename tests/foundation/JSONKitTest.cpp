// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include "foundation/files/FileError.h"
#include "foundation/files/JSONKit.h"
#include "support/SandboxTest.h"

namespace
{

// Exercises JSONKit with text, sandbox files and saved values. Preset and its toJson overload give
// saveToFile a type of the caller's own to convert, while a QJsonValue can be passed as it is.
// Parsing reports failure through an empty optional, but saving throws FileError, so the tests
// check the two differently.
struct Preset {
    QString name;
    int quality = 0;
};

QJsonValue toJson(const Preset& preset)
{
    return QJsonObject { { QStringLiteral("name"), preset.name }, { QStringLiteral("quality"), preset.quality } };
}

} // namespace

class JSONKitTest : public SandboxTest
{
};

TEST_F(JSONKitTest, ParsesAnyJsonValueAndRejectsTheRest)
{
    struct Case {
        const char* text;
        // An empty optional means rejected text; it is not the same as JSON null, which parses to
        // a value.
        std::optional<QJsonValue> expected;
    };
    // Scalars count as whole documents. The text 1,2 must still fail, though it would pass as an
    // array if it were merely wrapped in brackets.
    const std::vector<Case> cases = {
        { "[1,2]", QJsonArray { 1, 2 } },
        { " {\"a\": \"ü\"} ", QJsonObject { { QStringLiteral("a"), QStringLiteral("ü") } } },
        { "42", QJsonValue(42) },
        { "\"text\"", QJsonValue(QStringLiteral("text")) },
        { "null", QJsonValue(QJsonValue::Null) },
        { "{", std::nullopt },
        { "", std::nullopt },
        { "1,2", std::nullopt },
        { "1] , [2", std::nullopt },
        { "[1]]", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JSONKit::parse(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST_F(JSONKitTest, ParsesFilesAndBundleResources)
{
    m_sandbox.writeFile(QStringLiteral("doc.json"), QByteArrayLiteral("{\"models\": [\"x4\"]}"));
    const auto parsed = JSONKit::parse(m_sandbox.url(QStringLiteral("doc.json")));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->toObject().value(QStringLiteral("models")).toArray().at(0).toString(), QStringLiteral("x4"));
    m_sandbox.writeFile(QStringLiteral("bad.json"), QByteArrayLiteral("{\"models\": "));
    // Malformed content, a missing file and an unknown resource all end in an empty optional.
    EXPECT_FALSE(JSONKit::parse(m_sandbox.url(QStringLiteral("bad.json"))));
    EXPECT_FALSE(JSONKit::parse(m_sandbox.url(QStringLiteral("missing.json"))));
    EXPECT_FALSE(JSONKit::parseFromBundle(QStringLiteral("no-such-resource")));
}

TEST_F(JSONKitTest, SavesCompactJsonReplacingTheFile)
{
    const Url file = m_sandbox.url(QStringLiteral("preset.json"));
    m_sandbox.writeFile(QStringLiteral("preset.json"), QByteArray(200, ' '));
    JSONKit::saveToFile(Preset { QStringLiteral("Größe"), 80 }, file);
    const QByteArray written = m_sandbox.readFile(QStringLiteral("preset.json"));
    EXPECT_FALSE(written.contains('\n'));
    EXPECT_EQ(JSONKit::parse(file),
        std::optional<QJsonValue>(
            QJsonObject { { QStringLiteral("name"), QStringLiteral("Größe") }, { QStringLiteral("quality"), 80 } }));

    // This document is shorter than the previous one, so the exact comparison shows that no bytes
    // of the old content remain.
    JSONKit::saveToFile(QJsonValue(QStringLiteral("plain")), file);
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("preset.json")), QByteArrayLiteral("\"plain\""));
}

TEST_F(JSONKitTest, SavingIntoAMissingFolderThrowsAndLeavesNothing)
{
    const Url file = m_sandbox.url(QStringLiteral("missing/preset.json"));
    EXPECT_THROW(JSONKit::saveToFile(Preset { QStringLiteral("a"), 1 }, file), FileError);
    EXPECT_FALSE(QDir(m_sandbox.path(QStringLiteral("missing"))).exists());
    // Hidden files are counted too, so a temporary file left in the root would be noticed.
    EXPECT_EQ(QDir(m_sandbox.root()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}
