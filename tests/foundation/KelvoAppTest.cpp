// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWindow>

#include "foundation/identity/KelvoApp.h"
#include "foundation/identity/KelvoKeys.h"
#include "foundation/identity/MachineId.h"
#include "foundation/identity/MoreOfMyAppsWindow.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

// Covers the application's identity values, launch counter, environment flags, folders, hardware
// identifier and windows. Tests that touch settings or files run on the sandbox fixture; pure
// parsing and lookup use plain TEST. The launch count exists twice: the stored number rises with
// each landedKelvo call, while the value read through startupTimesInDefaults is fixed at its first
// use. The order of reading and registering therefore decides what a test sees.
class KelvoAppTest : public SandboxTest
{
};

TEST_F(KelvoAppTest, Identity)
{
    EXPECT_EQ(KelvoApp::bundleID(), QStringLiteral("com.tavelin.pixeno"));
    EXPECT_EQ(KelvoApp::teamId(), QStringLiteral("K4Q9ZP2M8W"));
    EXPECT_FALSE(KelvoApp::version().isEmpty());
    EXPECT_GE(KelvoApp::buildNo(), 1);
    EXPECT_EQ(KelvoApp::appDisplayName(), QStringLiteral("Lumvane"));
    EXPECT_FALSE(KelvoApp::isDebugMode());
    EXPECT_TRUE(KelvoApp::isProductMode());
    // The channel before any registration; landedKelvo replaces it with the one it is given.
    EXPECT_EQ(KelvoApp::releaseChannel(), ReleaseChannel::appstore);
}

TEST_F(KelvoAppTest, FirstLaunchRegistration)
{
    // The identifier stays 0 until landedKelvo supplies one.
    EXPECT_EQ(KelvoApp::getAppstoreAppId(), 0);
    KelvoApp::landedKelvo(MyAppsId::pixeno, ReleaseChannel::webshop);
    EXPECT_EQ(KelvoApp::getKelvoAppStartCount(), 1);
    // Read after the first registration, so the remembered value is 1, and it stays 1 when the
    // stored count goes on to 2.
    EXPECT_TRUE(KelvoApp::isFirstTimeStartInDefaults());
    EXPECT_EQ(KelvoApp::getAppstoreAppId(), MyApps::rawValue(MyAppsId::pixeno));
    EXPECT_EQ(KelvoApp::releaseChannel(), ReleaseChannel::webshop);
    EXPECT_EQ(KelvoApp::machineUUID(), KelvoApp::hardwareUUID());

    // A second registration in the same process counts too; the value read
    // at first use stays.
    KelvoApp::landedKelvo(MyAppsId::pixeno, ReleaseChannel::appstore);
    EXPECT_EQ(KelvoApp::getKelvoAppStartCount(), 2);
    EXPECT_EQ(KelvoApp::startupTimesInDefaults(), 1);
    EXPECT_EQ(SettingsStore::standard().get(KelvoKeys::kelvoStartup), 2);
}

TEST_F(KelvoAppTest, CounterReadBeforeRegistrationStaysAtItsFirstValue)
{
    // Reading here fixes the remembered value at 0. The registration that follows can't raise it,
    // so the first-start check, which holds for 1, stays false.
    EXPECT_EQ(KelvoApp::startupTimesInDefaults(), 0);
    KelvoApp::landedKelvo(MyAppsId::pixeno, ReleaseChannel::webshop);
    EXPECT_EQ(KelvoApp::startupTimesInDefaults(), 0);
    EXPECT_FALSE(KelvoApp::isFirstTimeStartInDefaults());
}

TEST(KelvoApp, BuildNumberParsing)
{
    // One optional sign and then digits only; a lone sign, a blank, a dot or a letter gives 0. The
    // largest 64-bit value is accepted, and one more gives 0 instead of wrapping round.
    const std::pair<const char*, qint64> cases[] = {
        { "42", 42 },
        { "+7", 7 },
        { "-3", -3 },
        { "1.2", 0 },
        { "", 0 },
        { "+", 0 },
        { " 4", 0 },
        { "4a", 0 },
        { "9223372036854775807", 9223372036854775807LL },
        { "9223372036854775808", 0 },
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(KelvoApp::parseBuildNumber(QString::fromLatin1(text)), expected);
    }
}

TEST_F(KelvoAppTest, EnvironmentFlags)
{
    // Only the exact text 1 switches the mode on; true and an empty value do not.
    const std::pair<const char*, bool> previewCases[] = { { "1", true }, { "true", false }, { "", false } };
    for (const auto& [value, expected] : previewCases) {
        SCOPED_TRACE(value);
        qputenv("XCODE_RUNNING_FOR_PREVIEWS", value);
        EXPECT_EQ(KelvoApp::isXCodePreviewMode(), expected);
    }
    // The environment belongs to the whole process, so the variable is removed before it can
    // affect other tests.
    qunsetenv("XCODE_RUNNING_FOR_PREVIEWS");
    EXPECT_FALSE(KelvoApp::getAppCurrentLang().isEmpty());
    EXPECT_EQ(KelvoApp::getLanguageCode(), KelvoApp::getAppCurrentLang());
}

TEST_F(KelvoAppTest, ContainerFolders)
{
    const QString data = m_sandbox.path(QStringLiteral("data/lumvane/lumvane"));
    EXPECT_EQ(KelvoApp::executableName(), QStringLiteral("lumvane"));
    // The second argument marks the expected URL as a directory, which is part of the comparison.
    EXPECT_EQ(KelvoApp::getAppContainerURL(), Url::fileURLWithPath(data, true));
    EXPECT_EQ(KelvoApp::getAppDocumentPath().path(), data + QStringLiteral("/Documents"));
    EXPECT_TRUE(KelvoApp::getAppDocumentPath().hasDirectoryPath());

    const QString logs = m_sandbox.path(QStringLiteral("state/lumvane/lumvane"));
    EXPECT_EQ(KelvoApp::getAppSanboxLogsPath().path(), logs);
    // Asking for the log path does not create the folder, whereas asking for the export path below
    // does.
    EXPECT_FALSE(QFileInfo::exists(logs));

    EXPECT_EQ(KelvoApp::getAppSanboxExportFilesPath().path(), data + QStringLiteral("/export"));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/export")).isDir());
    EXPECT_EQ(KelvoApp::getAppSanboxBackupFilesPath().path(), data + QStringLiteral("/backup"));
    EXPECT_EQ(KelvoApp::getSandboxAssetFileUrl(QStringLiteral("demo"), QStringLiteral("png")).path(),
        data + QStringLiteral("/assetFiles/demo.png"));

    // Both levels, a and then b, are created by the call.
    const Url sub = KelvoApp::getAppDocumentSubFolderPath(QStringLiteral("a/b"));
    EXPECT_TRUE(QFileInfo(sub.path()).isDir());
    // A regular file already has the folder's name, so the folder can't be made and the call
    // throws.
    m_sandbox.writeFile(QStringLiteral("data/lumvane/lumvane/Documents/file"), "x");
    EXPECT_THROW(KelvoApp::getAppDocumentSubFolderPath(QStringLiteral("file")), std::filesystem::filesystem_error);
}

TEST_F(KelvoAppTest, CopiesABundleFileOnce)
{
    KelvoApp::copyBundleFileToSandboxAssetFilesFolder(QStringLiteral("lumvane-test-asset"), QStringLiteral("txt"));
    const Url copied = KelvoApp::getSandboxAssetFileUrl(QStringLiteral("lumvane-test-asset"), QStringLiteral("txt"));
    ASSERT_TRUE(QFileInfo::exists(copied.path()));
    // A successful copy is silent; only the skipped and failed copies below print a line.
    EXPECT_TRUE(printedLines().isEmpty());

    // The copy gets other content, so that a second call overwriting it would be noticed.
    m_sandbox.writeFile(QStringLiteral("data/lumvane/lumvane/assetFiles/lumvane-test-asset.txt"), "mine");
    KelvoApp::copyBundleFileToSandboxAssetFilesFolder(QStringLiteral("lumvane-test-asset"), QStringLiteral("txt"));
    EXPECT_EQ(printedLines(), QStringList { QStringLiteral("Asset files already exist") });
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("data/lumvane/lumvane/assetFiles/lumvane-test-asset.txt")),
        QByteArray("mine"));

    // A missing source is reported by a printed line, not by an exception.
    KelvoApp::copyBundleFileToSandboxAssetFilesFolder(QStringLiteral("missing"), QStringLiteral("png"));
    EXPECT_EQ(printedLines().last(), QStringLiteral("Source File not found missing.png"));
}

TEST(KelvoApp, HardwareIdIsAnApplicationHashOfTheMachineId)
{
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    // The form of a Linux machine-id file: 32 hexadecimal digits and a newline.
    const QByteArray machineId("4c4c4544003457108052b4c04f384d32\n");
    const QString id = MachineId::appSpecificUuid(machineId);
    EXPECT_TRUE(uuid.match(id).hasMatch()) << id.toStdString();
    // The same input has to give the same identifier each time, or it could not be used to
    // recognise a machine.
    EXPECT_EQ(MachineId::appSpecificUuid(machineId), id);
    // The dashes are removed first, because they could otherwise hide the raw machine id inside
    // the result.
    EXPECT_FALSE(QString(id).remove(QLatin1Char('-')).contains(QStringLiteral("4C4C4544003457108052B4C04F384D32")));
    EXPECT_NE(MachineId::appSpecificUuid("00000000000000000000000000000001"), MachineId::appSpecificUuid(machineId));
    // Empty input gives the word Nil instead of a hash.
    EXPECT_EQ(MachineId::appSpecificUuid(""), QStringLiteral("Nil"));

    // The outcome depends on the machine running the test, so both the word Nil and a well-formed
    // identifier are accepted.
    const QString here = KelvoApp::hardwareUUID();
    EXPECT_TRUE(here == QLatin1String("Nil") || uuid.match(here).hasMatch());
}

TEST(MyAppsId, RawValues)
{
    EXPECT_EQ(MyApps::fromRawValue(0), MyAppsId::unset);
    EXPECT_EQ(MyApps::fromRawValue(MyApps::rawValue(MyAppsId::pixeno)), MyAppsId::pixeno);
    // An unknown number gives an empty optional and is not mapped to unset, which has the raw
    // value 0.
    EXPECT_FALSE(MyApps::fromRawValue(12345).has_value());
    EXPECT_EQ(MyApps::description(MyAppsId::pixeno), QStringLiteral("Lumvane+"));
    EXPECT_EQ(MyApps::description(MyAppsId::unset), QStringLiteral("Unset"));
    // The maker's other applications: each its own raw value, none a store
    // identifier yet.
    EXPECT_EQ(MyApps::allCases.size(), 7U);
    EXPECT_EQ(MyApps::allCases.front(), MyAppsId::pixeno);
    EXPECT_EQ(MyApps::allCases.back(), MyAppsId::unset);
    for (const MyAppsId id : MyApps::allCases) {
        SCOPED_TRACE(MyApps::description(id).toStdString());
        // The round trip also shows that the raw values differ: if two entries shared one, the
        // lookup could return only one of them.
        EXPECT_EQ(MyApps::fromRawValue(MyApps::rawValue(id)), id);
        // Of the seven entries, pixeno and unset report a store identifier and the five others do
        // not.
        const bool isOther = id != MyAppsId::pixeno && id != MyAppsId::unset;
        EXPECT_EQ(MyApps::hasStoreIdentifier(id), !isOther);
    }
}

// Bringing the program to the front hands the first window the focus, also
// when another of its windows had it.
TEST_F(KelvoAppTest, BringingToFrontActivatesTheFirstWindow)
{
    QWindow first;
    QWindow second;
    for (QWindow* window : { &first, &second }) {
        window->resize(200, 100);
        window->show();
    }
    // The test relies on first heading Qt's window list, so that is checked before any focus
    // changes.
    ASSERT_EQ(QGuiApplication::topLevelWindows().constFirst(), &first);
    // Focus goes to the second window first, or the later check could pass without anything having
    // happened. Activation is asynchronous, hence the waiting.
    second.requestActivate();
    ASSERT_TRUE(waitUntil([&second] { return second.isActive(); }));

    KelvoApp::bringWindowToFront();
    EXPECT_TRUE(waitUntil([&first] { return first.isActive(); }, 1000));
    EXPECT_FALSE(second.isActive());
}

// The promotion window comes from the factory the interface kit installs,
// anew on every call; without one nothing opens and a line says so.
TEST_F(KelvoAppTest, MoreOfMyAppsWindowComesFromTheInstalledFactory)
{
    // Clears any installed factory, so that the case without one is really tested.
    MoreOfMyAppsWindow::install(nullptr);
    KelvoApp::openMoreOfMyAppsWin({ MyAppsId::framelet });
    EXPECT_EQ(
        diagnosticLines(), QStringList { QStringLiteral("No window for the maker's applications in this program") });

    std::vector<QList<MyAppsId>> opened;
    // The factory only records the list it receives. It holds a reference to the local vector
    // opened.
    MoreOfMyAppsWindow::install([&opened](const QList<MyAppsId>& apps) { opened.push_back(apps); });
    KelvoApp::openMoreOfMyAppsWin({ MyAppsId::framelet, MyAppsId::sheafy });
    // An empty list still reaches the factory.
    KelvoApp::openMoreOfMyAppsWin({});
    // Stops the test before the indexing below if a call was not recorded.
    ASSERT_EQ(opened.size(), 2U);
    EXPECT_EQ(opened[0], (QList<MyAppsId> { MyAppsId::framelet, MyAppsId::sheafy }));
    EXPECT_TRUE(opened[1].isEmpty());
    // Takes the factory out before the vector it refers to goes out of scope.
    MoreOfMyAppsWindow::install(nullptr);
}
