// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "catalogue/MAppGroup.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/RModel.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

class MAppGroupTest : public SandboxTest
{
};

TEST_F(MAppGroupTest, ContainerLayout)
{
    const QString container = m_sandbox.path(QStringLiteral("data/lumvane"));
    EXPECT_EQ(MAppGroup::groupIdentifier(), QStringLiteral("K4Q9ZP2M8W.com.tavelin.pixeno.sharedData"));
    EXPECT_EQ(MAppGroup::containerPath(), container);
    EXPECT_TRUE(QFileInfo(container).isDir());
    EXPECT_EQ(MAppGroup::containerURL(), Url::fileURLWithPath(container + QLatin1Char('/')));
    EXPECT_EQ(MAppGroup::databaseFileURL().path(), container + QStringLiteral("/default.realm"));
    EXPECT_EQ(MAppGroup::modelsDir(), container + QStringLiteral("/models"));

    const RModel model(QStringLiteral("Resr"), QStringLiteral("Resr.mlmodel"), QStringLiteral("9 MB"));
    EXPECT_EQ(model.compiledModelPath(), container + QStringLiteral("/models/Resr.mlmodelc"));
    EXPECT_EQ(model.zipPath(), container + QStringLiteral("/models/Resr.mlmodel.zip"));
}

// Every folder has its Linux place: the shared one and the program's own
// data under the data home, logs under the state home, settings under the
// configuration home, each program's named after its executable; the
// database and its companion files are readable by the user only.
TEST_F(MAppGroupTest, FoldersFollowTheXdgLayout)
{
    EXPECT_EQ(MAppGroup::containerPath(), m_sandbox.path(QStringLiteral("data/lumvane")));
    EXPECT_EQ(KelvoApp::getAppContainerURL().path(), m_sandbox.path(QStringLiteral("data/lumvane/lumvane")));
    EXPECT_EQ(KelvoApp::getAppDocumentPath().path(), m_sandbox.path(QStringLiteral("data/lumvane/lumvane/Documents")));
    EXPECT_EQ(KelvoApp::getAppSanboxLogsPath().path(), m_sandbox.path(QStringLiteral("state/lumvane/lumvane")));
    EXPECT_EQ(
        SettingsStore::standard().filePath(), m_sandbox.path(QStringLiteral("config/lumvane/com.tavelin.pixeno.ini")));

    // The companion files are there while a handle is open.
    const mode_t previous = ::umask(022);
    const SqliteConnection db = MDBHelper::shared().openDatabase();
    MDBHelper::shared().initModels();
    ::umask(previous);
    const QString database = MAppGroup::databaseFileURL().path();
    for (const QString& file :
        QStringList { database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm") }) {
        SCOPED_TRACE(file.toStdString());
        struct stat status {
        };
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600U);
    }
}
