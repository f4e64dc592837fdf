// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "catalogue/MAppGroup.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/RModel.h"
#include "foundation/system/XdgDirs.h"
#include "foundation/identity/KelvoApp.h"
#include "inference/CompiledModel.h"
#include "foundation/system/Bundle.h"
#include "settings/ProgramIdentity.h"
#include "support/SandboxTest.h"
#include "support/TestModels.h"
#include "support/ZipBuilder.h"

namespace
{

const char* const startupWorkerTest = "MDBHelperStartupWorker.DISABLED_StartsAProgram";

// Reads a worker's output up to its line "ready".
bool waitForReadyLine(QProcess& process)
{
    for (;;) {
        while (process.canReadLine()) {
            if (process.readLine() == "ready\n")
                return true;
        }
        if (!process.waitForReadyRead(60000))
            return false;
    }
}

// The program log's lines in a process's output, from the level tag on.
QStringList logLines(const QByteArray& output)
{
    static const QRegularExpression logLine(QStringLiteral(R"(^\d\d-\d\d \d\d:\d\d:\d\d <[^>]+> (\[.*)$)"));
    QStringList lines;
    for (const QByteArray& line : output.split('\n')) {
        const QRegularExpressionMatch match = logLine.match(QString::fromUtf8(line));
        if (match.hasMatch())
            lines << match.captured(1);
    }
    return lines;
}

class MDBHelperStartupTest : public SandboxTest
{
protected:
    QString compiledFolder() const { return MAppGroup::modelsDir() + QStringLiteral("/RealESRGAN_x4plus.mlmodelc"); }

    RModel shippedRecord() const
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        return RModel::find(db, QStringLiteral("RealESRGAN_x4plus")).value();
    }

    // A resource folder whose shipped archive holds content as the model file.
    Bundle resourcesWith(const QByteArray& content) const
    {
        const QString folder = m_sandbox.makeDir(QStringLiteral("resources"));
        ZipBuilder zip;
        zip.file(QStringLiteral("RealESRGAN_x4plus.mlmodel"), content);
        zip.write(folder + QStringLiteral("/RealESRGAN_x4plus.mlmodel.zip"));
        return *Bundle::open(Url::fileURLWithPath(folder, true));
    }
};

} // namespace

// A first start on a clean account seeds the catalogue and compiles the
// shipped model; a start after the compiled folder was lost restores it.
TEST_F(MDBHelperStartupTest, FirstStartInstallsTheShippedModel)
{
    MDBHelper::shared().startupTask();

    EXPECT_TRUE(QFileInfo(compiledFolder()).isDir());
    const QStringList lines = loggedLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("[Info] db warmup"));
    EXPECT_TRUE(lines.contains(QStringLiteral("[Info] Success compile ai model RealESRGAN_x4plus")));
    EXPECT_EQ(lines.last(), QStringLiteral("[Info] Init on startup task finished"));
    EXPECT_EQ(shippedRecord().state, ModelState::downloaded);

    ASSERT_TRUE(QDir(compiledFolder()).removeRecursively());
    MDBHelper::shared().startupTask();
    EXPECT_TRUE(QFileInfo(compiledFolder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(MAppGroup::modelsDir() + QStringLiteral("/RealESRGAN_x4plus.mlmodel")));
}

// A start removes what programs that ended left: an update's part files in
// the Downloads folder, a model download's part file in the models folder,
// and the result folders of Quick Actions that ended (by SIGTERM at logout,
// say). What is not ours stays.
TEST_F(MDBHelperStartupTest, StartUpSweepsWhatEndedProgramsLeft)
{
    const auto old = [](const QString& path) {
        const timespec times[2] = { { time(nullptr) - 7200, 0 }, { time(nullptr) - 7200, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    const QString downloads = m_sandbox.makeDir(QStringLiteral("home/Downloads"));
    const QString results
        = XdgDirs::cacheHome() + QStringLiteral("/lumvane/") + KelvoApp::executableName() + QStringLiteral("/Results");
    const QString models = MAppGroup::modelsDir();
    const QStringList left = {
        downloads + QStringLiteral("/.download-3fa9c01b.part"),
        downloads + QStringLiteral("/.Lumvane-1.1.0.tar.gz.k3x9abcdef.part"),
        models + QStringLiteral("/.download-77e1.part"),
        results + QStringLiteral("/endedowner-Ab12Cd/photo_x.png"),
        results + QStringLiteral("/Qw3rTy/photo_y.png"),
    };
    const QStringList kept = {
        downloads + QStringLiteral("/Lumvane-1.1.0.tar.gz"),
        results + QStringLiteral("/notes.txt"),
    };
    for (const QString& path : left + kept + QStringList { results + QStringLiteral("/.owner-endedowner") }) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        old(path);
        old(QFileInfo(path).path());
    }

    MDBHelper::shared().startupTask();
    for (const QString& path : left)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(results + QStringLiteral("/endedowner-Ab12Cd")));
    EXPECT_FALSE(QFileInfo::exists(results + QStringLiteral("/.owner-endedowner")));
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

// A failed install leaves the record in error with the message instead of
// claiming the model is there; a later successful install clears it.
TEST_F(MDBHelperStartupTest, FailedInstallMarksTheRecord)
{
    MDBHelper::shared().initModels();
    MDBHelper::shared().initEmbedModel(resourcesWith("<html>not a model</html>"));
    const RModel failed = shippedRecord();
    EXPECT_EQ(failed.state, ModelState::error);
    EXPECT_FALSE(failed.errorMsg.isEmpty());
    EXPECT_TRUE(MDBHelper::shared().getDownloadedModels().isEmpty());

    QDir(MAppGroup::modelsDir()).removeRecursively();
    QFile model(TestModels::path(QStringLiteral("sr_free_x4.mlmodel")));
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    MDBHelper::shared().initEmbedModel(resourcesWith(model.readAll()));
    const RModel restored = shippedRecord();
    EXPECT_EQ(restored.state, ModelState::downloaded);
    EXPECT_TRUE(restored.errorMsg.isEmpty());
}

// Both programs starting at the same moment on a clean account (each a
// process of this test program): one installs the shipped model, the other
// waits for it and finds it in place; neither logs or reports a failure, and
// the record says the model is there.
TEST_F(MDBHelperStartupTest, BothProgramsStartingAtOnceInstallTheModelOnce)
{
    std::vector<std::unique_ptr<QProcess>> programs;
    for (const QString& program : { QStringLiteral("app"), QStringLiteral("quick-action") }) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LUMVANE_WORKER_PROGRAM"), program);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=") + QLatin1String(startupWorkerTest) });
        programs.push_back(std::move(process));
    }
    // Each waits for the start signal; then both go at once.
    for (const auto& process : programs)
        ASSERT_TRUE(waitForReadyLine(*process)) << process->errorString().toStdString();
    for (const auto& process : programs) {
        process->write("start\n");
        ASSERT_TRUE(process->waitForBytesWritten(60000));
    }

    int installs = 0;
    int skips = 0;
    for (const auto& process : programs) {
        ASSERT_TRUE(process->waitForFinished(600000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
        const QStringList lines = logLines(process->readAllStandardOutput());
        SCOPED_TRACE(lines.join(QLatin1Char('\n')).toStdString());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.filter(QStringLiteral("[Error]")), QStringList());
        EXPECT_FALSE(lines.contains(QStringLiteral("[Info] Init system model fail")));
        EXPECT_EQ(lines.last(), QStringLiteral("[Info] Init on startup task finished"));
        installs += int(lines.contains(QStringLiteral("[Info] Success compile ai model RealESRGAN_x4plus")));
        skips += int(lines.contains(QStringLiteral("[Info] System embed ai model exist. Skip init")));
    }
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(skips, 1);
    EXPECT_NO_THROW(CompiledModel::readSignature(compiledFolder()));
    EXPECT_EQ(shippedRecord().state, ModelState::downloaded);
}

// Run only by MDBHelperStartupTest.BothProgramsStartingAtOnceInstallTheModelOnce,
// in a process of its own: starts as the program the test names, once the
// test sends the start signal.
TEST(MDBHelperStartupWorker, DISABLED_StartsAProgram)
{
    const QString program = qEnvironmentVariable("LUMVANE_WORKER_PROGRAM");
    ASSERT_FALSE(program.isEmpty());
    ProgramIdentity::install(program == QLatin1String("quick-action") ? Program::quickAction : Program::app);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    std::string start;
    ASSERT_TRUE(std::getline(std::cin, start));
    MDBHelper::shared().startupTask();
}
