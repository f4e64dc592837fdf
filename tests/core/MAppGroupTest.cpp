// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFileInfo>

#include "catalogue/MAppGroup.h"
#include "catalogue/RModel.h"
#include "support/SandboxTest.h"

class MAppGroupTest : public SandboxTest
{
};

TEST_F(MAppGroupTest, ContainerLayout)
{
    const QString container
        = m_sandbox.path(QStringLiteral("data/Lumvane/Group Containers/K4Q9ZP2M8W.com.tavelin.pixeno.sharedData"));
    EXPECT_EQ(MAppGroup::groupIdentifier(), QStringLiteral("K4Q9ZP2M8W.com.tavelin.pixeno.sharedData"));
    EXPECT_EQ(MAppGroup::containerPath(), container);
    EXPECT_TRUE(QFileInfo(container).isDir());
    EXPECT_EQ(MAppGroup::containerURL(), Url::fileURLWithPath(container + QLatin1Char('/')));
    EXPECT_TRUE(MAppGroup::databaseFileURL().absoluteString().endsWith(
        QStringLiteral("/Group%20Containers/K4Q9ZP2M8W.com.tavelin.pixeno.sharedData/default.realm")));
    EXPECT_EQ(MAppGroup::databaseFileURL().path(), container + QStringLiteral("/default.realm"));
    EXPECT_EQ(MAppGroup::modelsDir(), container + QStringLiteral("/models"));

    const RModel model(QStringLiteral("Resr"), QStringLiteral("Resr.mlmodel"), QStringLiteral("9 MB"));
    EXPECT_EQ(model.compiledModelPath(), container + QStringLiteral("/models/Resr.mlmodelc"));
    EXPECT_EQ(model.zipPath(), container + QStringLiteral("/models/Resr.mlmodel.zip"));
}
