// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "catalogue/MAppGroup.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/RModel.h"
#include "foundation/text/Bundle.h"
#include "support/SandboxTest.h"
#include "support/TestModels.h"
#include "support/ZipBuilder.h"

namespace
{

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
