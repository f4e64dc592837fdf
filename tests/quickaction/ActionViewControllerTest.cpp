// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QSignalSpy>

#include "catalogue/MAppGroup.h"
#include "catalogue/MDBHelper.h"
#include "foundation/identity/KelvoKeys.h"
#include "foundation/system/SettingsStore.h"
#include "models/ModelDownloads.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ItemProvider.h"
#include "quickaction/ActionViewController.h"
#include "quickaction/QuickActionView.h"
#include "reporting/AnalyticsClient.h"
#include "reporting/ErrorReportingClient.h"
#include "reporting/ReportingKeys.h"
#include "settings/Keys.h"
#include "settings/ProgramIdentity.h"
#include "support/FakeExtensionContext.h"
#include "support/LocalHttpServer.h"
#include "support/SandboxTest.h"

// The controller as the program makes it, once per request, with the
// program's own identity and settings. Each test runs in a process of its
// own, so the process-wide services start afresh.
class ActionViewControllerTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        ProgramIdentity::install(Program::quickAction);
        SandboxTest::SetUp();
        ASSERT_TRUE(m_server.listen());
        SettingsStore& settings = SettingsStore::standard();
        settings.set(ReportingKeys::analyticsEndpoint, QString(m_server.baseUrl() + QStringLiteral("/track")));
        settings.set(ReportingKeys::analyticsToken, QStringLiteral("0123456789abcdef0123456789abcdef"));
    }

    void TearDown() override
    {
        ProgramIdentity::install(Program::app);
        SandboxTest::TearDown();
    }

    // A request for one picture of the sandbox.
    std::shared_ptr<FakeExtensionContext> request(const QString& name) const
    {
        const QString path = m_sandbox.path(name);
        QImage picture(12, 9, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        EXPECT_TRUE(picture.save(path, "JPEG"));
        return std::make_shared<FakeExtensionContext>(
            QList<std::shared_ptr<ItemProvider>> { ItemProvider::create(Url::fileURLWithPath(path)) });
    }

    // The names and super properties of the usage events sent so far.
    QJsonArray sentEvents() const
    {
        QJsonArray events;
        for (const HttpRequest& sent : m_server.requests()) {
            for (const auto& event : QJsonDocument::fromJson(sent.body).array())
                events.append(event);
        }
        return events;
    }

    LocalHttpServer m_server { [](const HttpRequest&) { return HttpResponse(); } };
};

// Making the controller readies the database (the shipped model installed
// before it returns), records one start event after the super properties,
// starts error reports, then asks for the update check; the request reaches
// the state object only when the view is loaded, which also counts the
// launch. A second request in the same process runs the sequence again and
// replaces the first one's files. cancel() ends its request with the user's
// code.
TEST_F(ActionViewControllerTest, StartsInOrderAndHandsEachRequestOverWithItsView)
{
    const QString shipped = MAppGroup::modelsDir() + QStringLiteral("/RealESRGAN_x4plus.mlmodelc");
    ASSERT_FALSE(QFileInfo::exists(shipped));
    GlobalViewModel& globalViewModel = GlobalViewModel::shared();
    const auto first = request(QStringLiteral("first.jpg"));

    auto controller = std::make_unique<ActionViewController>();
    EXPECT_TRUE(QFileInfo::exists(shipped));
    const QStringList lines = loggedLines();
    const qsizetype database = lines.indexOf(QStringLiteral("[Info] Init on startup task finished"));
    const qsizetype updater = lines.indexOf(QStringLiteral("[Info] setup updater"));
    ASSERT_GE(database, 0);
    EXPECT_GT(updater, database);
    ASSERT_NE(AnalyticsClient::mainInstance(), nullptr);
    EXPECT_EQ(AnalyticsClient::mainInstance()->pendingCount(), 1);
    EXPECT_NE(ErrorReportingClient::current(), nullptr);
    EXPECT_EQ(SettingsStore::standard().get(KelvoKeys::kelvoStartup), 0);
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_EQ(globalViewModel.extensionContext(), nullptr);

    controller->setExtensionContext(first);
    QuickActionView* view = controller->view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(SettingsStore::standard().get(KelvoKeys::kelvoStartup), 1);
    EXPECT_EQ(globalViewModel.extensionContext(), first);
    EXPECT_TRUE(globalViewModel.isQuickAction());
    EXPECT_EQ(globalViewModel.state(), XStateQuickAction::loadingDetails);
    EXPECT_EQ(view->size(), QSize(600, 386));
    EXPECT_FALSE(SettingsStore::standard().contains(Keys::colorSchemeLight));
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128) << "dark without the setting";
    ASSERT_TRUE(waitUntil([&] { return globalViewModel.actionImgs().size() == 1; }));

    // The next request in the same process.
    const auto second = request(QStringLiteral("second.jpg"));
    controller = std::make_unique<ActionViewController>();
    controller->setExtensionContext(second);
    controller->view();
    EXPECT_TRUE(globalViewModel.fileUrls().isEmpty());
    EXPECT_EQ(globalViewModel.qaState(), QAState::idle);
    EXPECT_EQ(SettingsStore::standard().get(KelvoKeys::kelvoStartup), 2);
    ASSERT_TRUE(waitUntil([&] {
        return globalViewModel.actionImgs().size() == 1
            && globalViewModel.actionImgs().first().srcImgURL().lastPathComponent() == QStringLiteral("second.jpg");
    }));

    controller->cancel();
    EXPECT_EQ(second->cancelCodes, QList<int> { 3072 });
    EXPECT_TRUE(second->completions.isEmpty());
    EXPECT_TRUE(first->cancelCodes.isEmpty());

    AnalyticsClient::mainInstance()->flush();
    ASSERT_TRUE(waitUntil([] { return AnalyticsClient::mainInstance()->pendingCount() == 0; }));
    const QJsonArray events = sentEvents();
    ASSERT_EQ(events.size(), 2);
    for (const auto& event : events) {
        const QJsonObject sent = event.toObject();
        EXPECT_EQ(sent.value(QStringLiteral("event")).toString(), QStringLiteral("Quick Action Start"));
        EXPECT_TRUE(sent.value(QStringLiteral("properties")).toObject().contains(QStringLiteral("MDevice UUID")));
    }
}

// Models installed or deleted on the models page reach the state object's
// model menu through the downloads' announcement, once however many
// requests the process has served.
TEST_F(ActionViewControllerTest, ModelMenuFollowsTheModelDownloads)
{
    for (const char* name : { "first.jpg", "second.jpg" }) {
        ActionViewController controller;
        controller.setExtensionContext(request(QString::fromLatin1(name)));
        controller.view();
    }
    GlobalViewModel& globalViewModel = GlobalViewModel::shared();
    ASSERT_EQ(globalViewModel.models().size(), 1);
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        RModel record = *RModel::find(db, QStringLiteral("pen"));
        record.state = ModelState::downloaded;
        record.updateState(db);
    }
    QSignalSpy reloads(&globalViewModel, &GlobalViewModel::modelsChanged);
    ModelDownloads::shared().announceDownloadedModels();
    ASSERT_EQ(globalViewModel.models().size(), 2);
    EXPECT_EQ(globalViewModel.models().last().modelKey, QStringLiteral("pen"));
    EXPECT_EQ(reloads.count(), 1);
}
