// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "inference/CompiledModel.h"
#include "pipeline/AIKit.h"
#include "support/ReportCollector.h"
#include "support/SandboxTest.h"
#include "support/TestModels.h"

namespace
{

// Compiles small test models with AIKit::compileModel and checks what is left in the models
// folder, the returned outcome, the log and the error reports. A source key.mlmodel is expected to
// turn into a folder key.mlmodelc with the graph and its manifest. The fixture's models() gives
// the sandbox folder that a test fills and compiles in, and modelsContent() lists it completely,
// so a leftover would fail the comparison.
class ModelCompilerTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // The collector sits in an optional so that it is built here, after the base class has set
        // up the sandbox, and not together with the fixture.
        m_reports.emplace();
    }

    // Reports sent to the error-reporting service.
    std::optional<ReportCollector> m_reports;

    // Each call asks for the folder to be made, so it is there again after a test has removed it.
    QString models() const { return m_sandbox.makeDir(QStringLiteral("models")); }
    QStringList modelsContent() const
    {
        // Hidden entries are listed too, so a temporary folder with a leading dot would show up.
        // The result is sorted by name, and expected lists must be in that order.
        return QDir(models()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
};

} // namespace

// A compiled folder holds the graph and a manifest of its signature; the
// source is gone and nothing else is left behind.
TEST_F(ModelCompilerTest, CompilesIntoTheModelsFolder)
{
    struct Case {
        const char* file;
        const char* key;
        const char* manifest;
    };
    // In the manifests, -1 marks a dimension the model leaves open: the first model takes any
    // height and width and is not of fixed size, while the second is bound to 256 by 256.
    const std::vector<Case> cases = {
        { "sr_free_x4.mlmodel",
            "Resr",
            R"({"fixedInputSize":false,"inputs":[{"name":"input","shape":[1,3,-1,-1]}],)"
            R"("outputs":[{"name":"output","shape":[1,3,-1,-1]}]})" },
        { "colorizer.mlmodel",
            "colorizerA",
            R"({"fixedInputSize":true,"inputs":[{"name":"input","shape":[1,1,256,256]}],)"
            R"("outputs":[{"name":"var_518","shape":[1,2,256,256]}]})" },
    };
    QStringList expectedFolders;
    QStringList expectedLines;
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        SCOPED_TRACE(c.key);
        const QString source = TestModels::install(QString::fromLatin1(c.file), models(), key);
        const ModelOutcome outcome = AIKit::compileModel(key, models());
        EXPECT_TRUE(outcome.succeeded) << outcome.message.toStdString();

        const QString compiled = models() + QLatin1Char('/') + key + QStringLiteral(".mlmodelc");
        QFile manifest(CompiledModel::manifestPath(compiled));
        ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
        // Both sides are compared as parsed objects, so key order and white space in the file
        // don't matter.
        EXPECT_EQ(QJsonDocument::fromJson(manifest.readAll()).object(),
            QJsonDocument::fromJson(QByteArray(c.manifest)).object());
        QFile original(TestModels::path(QString::fromLatin1(c.file)));
        QFile graph(CompiledModel::onnxPath(compiled));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly) && graph.open(QIODevice::ReadOnly));
        // The graph in the compiled folder is a byte-for-byte copy of the model, not a converted
        // one.
        EXPECT_EQ(graph.readAll(), original.readAll());
        EXPECT_FALSE(QFile::exists(source));
        expectedFolders.append(key + QStringLiteral(".mlmodelc"));
        expectedLines.append(QStringLiteral("[Info] Success compile ai model ") + key);
    }
    // Folder names are sorted to match modelsContent(); the log lines stay in the order of
    // compilation.
    expectedFolders.sort();
    EXPECT_EQ(modelsContent(), expectedFolders);
    EXPECT_EQ(loggedLines(), expectedLines);
}

// Each failure is reported, logged and returned; the source stays, an existing
// destination is untouched and no temporary folder is left.
TEST_F(ModelCompilerTest, ReportsFailures)
{
    struct Case {
        const char* label;
        std::function<void(const Sandbox&, const QString& models)> setUp;
        // Just the end of the message, because the path in front of it depends on where the
        // sandbox lies.
        const char* message;
        QStringList remaining;
    };
    const std::vector<Case> cases = {
        { "missing source", [](const Sandbox&, const QString&) {}, "/models/key.mlmodel does not exist.", {} },
        { "not a model",
            [](const Sandbox& sandbox, const QString&) {
                sandbox.writeFile(QStringLiteral("models/key.mlmodel"), "<html>Not found</html>");
            },
            "/models/key.mlmodel: The file is not an ONNX model.",
            { QStringLiteral("key.mlmodel") } },
        { "cut-off model",
            [](const Sandbox& sandbox, const QString&) {
                QFile model(TestModels::path(QStringLiteral("sr_free_x4.mlmodel")));
                model.open(QIODevice::ReadOnly);
                // The first 5000 bytes begin like a real model but break off, and must be refused
                // with the same message as the HTML page.
                sandbox.writeFile(QStringLiteral("models/key.mlmodel"), model.readAll().left(5000));
            },
            "/models/key.mlmodel: The file is not an ONNX model.",
            { QStringLiteral("key.mlmodel") } },
        { "existing destination",
            [](const Sandbox& sandbox, const QString& models) {
                TestModels::install(QStringLiteral("sr_free_x4.mlmodel"), models, QStringLiteral("key"));
                // A folder holding nothing but this marker is not a complete compiled model, so it
                // counts as an obstacle. KeepsACompleteCompiledFolder covers the other case, where
                // the same name leads to success.
                sandbox.writeFile(QStringLiteral("models/key.mlmodelc/marker"), "old");
            },
            "/models/key.mlmodelc already exists.",
            { QStringLiteral("key.mlmodel"), QStringLiteral("key.mlmodelc") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears what the previous case left; the call to models() in the next line makes the
        // folder anew.
        m_sandbox.remove(QStringLiteral("models"));
        c.setUp(m_sandbox, models());
        const int linesBefore = static_cast<int>(loggedLines().size());
        const qsizetype reportsBefore = m_reports->messages().size();

        const ModelOutcome outcome = AIKit::compileModel(QStringLiteral("key"), models());

        EXPECT_FALSE(outcome.succeeded);
        EXPECT_TRUE(outcome.message.endsWith(QLatin1String(c.message))) << outcome.message.toStdString();
        // Exactly one new log line is allowed, with the same text as the returned message.
        EXPECT_EQ(loggedLines().mid(linesBefore), QStringList { QStringLiteral("[Error] ") + outcome.message });
        // Reports arrive later than the call returns, so the test waits for this one before it
        // compares the texts.
        ASSERT_TRUE(m_reports->waitFor(reportsBefore + 1));
        EXPECT_EQ(m_reports->messages().mid(reportsBefore), QStringList { outcome.message });
        EXPECT_EQ(modelsContent(), c.remaining);
    }
    // Reads what the last case left behind, so "existing destination" must stay at the end of the
    // list.
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("models/key.mlmodelc/marker")), "old");
}

// A complete compiled folder that is already in place (another program
// compiled the same model first) is kept and counts as a success; the
// leftover source goes.
TEST_F(ModelCompilerTest, KeepsACompleteCompiledFolder)
{
    TestModels::compile(QStringLiteral("sr_free_x4.mlmodel"), models() + QStringLiteral("/key.mlmodelc"));
    // The manifest is read before the second compile, to compare its bytes afterwards.
    const QByteArray manifest = m_sandbox.readFile(QStringLiteral("models/key.mlmodelc/manifest.json"));
    // Puts a source next to the finished folder, the state in which compileModel finds both.
    TestModels::install(QStringLiteral("sr_free_x4.mlmodel"), models(), QStringLiteral("key"));

    const ModelOutcome outcome = AIKit::compileModel(QStringLiteral("key"), models());

    EXPECT_TRUE(outcome.succeeded) << outcome.message.toStdString();
    // The source is gone and the folder remains, the same end state as after an ordinary compile.
    EXPECT_EQ(modelsContent(), QStringList { QStringLiteral("key.mlmodelc") });
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("models/key.mlmodelc/manifest.json")), manifest);
    // The log doesn't tell this case from a fresh compile: it has the usual success line and no
    // error.
    EXPECT_EQ(loggedLines(), QStringList { QStringLiteral("[Info] Success compile ai model key") });
    EXPECT_TRUE(m_reports->messages().isEmpty());
}
