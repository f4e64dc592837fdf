// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "download/ModelHostKeys.h"
#include "catalogue/ModelState.h"
#include "catalogue/RModel.h"
#include "foundation/system/SettingsStore.h"
#include "support/SandboxTest.h"

// Checks a model record and its state enum: raw values convert both ways, a new record's starting
// state depends on the model it describes, capability flags follow from the key, and download
// addresses are built from the configured hosts. The first three tests work on plain values. The
// address tests go through the shared SettingsStore::standard(), so they run on the SandboxTest
// fixture, and a host has to be set before downloadURL() is asked for an address.
TEST(ModelState, RawValues)
{
    // The raw values have a gap: 1 lies between two valid states but has none itself, so a bounds
    // check followed by a cast would wrongly accept it. -1 and 6 probe just outside both ends.
    const std::pair<int, std::optional<ModelState>> cases[] = {
        { -1, std::nullopt },
        { 0, ModelState::notDownload },
        { 1, std::nullopt },
        { 2, ModelState::downloading },
        { 3, ModelState::downloaded },
        { 4, ModelState::error },
        { 5, ModelState::pause },
        { 6, std::nullopt },
    };
    for (const auto& [raw, state] : cases) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(ModelStates::fromRawValue(raw), state);
        // Rows without a state have nothing to convert back, and dereferencing an empty optional
        // is undefined.
        if (state) {
            EXPECT_EQ(ModelStates::rawValue(*state), raw);
        }
    }
    EXPECT_EQ(ModelStates::allCases.size(), 5U);
    // States compare in raw value order, here 2 before 3.
    EXPECT_LT(ModelState::downloading, ModelState::downloaded);
}

TEST(RModel, NewRecords)
{
    // The same three-argument constructor gives this model the state downloaded, while u2net below
    // starts as notDownload.
    const RModel shipped(
        QStringLiteral("RealESRGAN_x4plus"), QStringLiteral("RealESRGAN_x4plus.mlmodel"), QStringLiteral("31 MB"));
    EXPECT_EQ(shipped.state, ModelState::downloaded);
    EXPECT_EQ(shipped.fileName, QStringLiteral("RealESRGAN_x4plus.mlmodel"));
    EXPECT_EQ(shipped.fileSize, QStringLiteral("31 MB"));

    const RModel other(QStringLiteral("u2net"), QStringLiteral("u2net.mlmodel"), QStringLiteral("165 MB"));
    EXPECT_EQ(other.state, ModelState::notDownload);
    EXPECT_EQ(other.mOrder, 0);
    EXPECT_EQ(other.progress, 0.0F);
    EXPECT_EQ(other.errorMsg, QString());
    EXPECT_EQ(other.objectKey, 0U);
}

TEST(RModel, Capabilities)
{
    // Keys match case-sensitively: "Resr" supports scaling, "resr" does not. No row has both flags
    // set, and an unlisted or empty key is expected to have neither.
    const struct {
        const char* key;
        bool fixedInputSize;
        bool supportScale;
    } cases[] = {
        { "RealESRGAN_x4plus", false, true },
        { "Resr", false, true },
        { "MMRealSRGAN", true, false },
        { "RealESRGAN_x4plus_Large", false, true },
        { "A_ESRGAN_Single_half", false, true },
        { "colorizerA", false, false },
        { "u2net", false, false },
        { "pen", true, false },
        { "animegan", true, false },
        { "RealESRGAN_x4plus_anime_6B", false, true },
        { "resr", false, false },
        { "", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        const RModel model(key, key + QStringLiteral(".mlmodel"), QString());
        EXPECT_EQ(model.isFixedInputSize(), c.fixedInputSize);
        EXPECT_EQ(model.isSupportScale(), c.supportScale);
        // The free function takes the bare key and must agree with the member.
        EXPECT_EQ(isSupportScaleModel(key), c.supportScale);
    }
}

class RModelDownloadTest : public SandboxTest
{
};

TEST_F(RModelDownloadTest, AddressesFollowTheHostSettings)
{
    // The primary address puts /Tavelin/LumvanePlus/resolve/main/ between host and file name, the
    // backup only /pixeno/, and both append ".zip". The host 127.0.0.1.example.net merely starts
    // like a loopback address, so a prefix test would let it through.
    const struct {
        const char* primary;
        const char* backup;
        const char* fileName;
        const char* primaryUrl;
        const char* backupUrl;
    } cases[] = {
        { "https://models.example.org",
            "https://dl.example.net",
            "Resr.mlmodel",
            "https://models.example.org/Tavelin/LumvanePlus/resolve/main/Resr.mlmodel.zip",
            "https://dl.example.net/pixeno/Resr.mlmodel.zip" },
        // A trailing "/" or a leading path of the host's own is kept once.
        { "https://models.example.org/",
            "http://127.0.0.1:8080/mirror/",
            "RealESRGAN_x4plus.mlmodel",
            "https://models.example.org/Tavelin/LumvanePlus/resolve/main/RealESRGAN_x4plus.mlmodel.zip",
            "http://127.0.0.1:8080/mirror/pixeno/RealESRGAN_x4plus.mlmodel.zip" },
        // The file name is one component, whatever it holds.
        { "https://models.example.org",
            "https://dl.example.net",
            "a b/c.mlmodel",
            "https://models.example.org/Tavelin/LumvanePlus/resolve/main/a%20b%2Fc.mlmodel.zip",
            "https://dl.example.net/pixeno/a%20b%2Fc.mlmodel.zip" },
        // No host (or no usable one): no address.
        { "", "ftp://dl.example.net", "Resr.mlmodel", "", "" },
        // Plain http only to this machine.
        { "http://models.example.org", "http://127.0.0.1.example.net", "Resr.mlmodel", "", "" },
        { "http://localhost:8080",
            "http://[::1]:8081",
            "Resr.mlmodel",
            "http://localhost:8080/Tavelin/LumvanePlus/resolve/main/Resr.mlmodel.zip",
            "http://[::1]:8081/pixeno/Resr.mlmodel.zip" },
        { "models.example.org", "https://", "Resr.mlmodel", "", "" },
    };
    SettingsStore& settings = SettingsStore::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.primary);
        // Both hosts are overwritten for every row, so none inherits an address from the row
        // before.
        settings.set(ModelHostKeys::primaryHost, QString::fromLatin1(c.primary));
        settings.set(ModelHostKeys::backupHost, QString::fromLatin1(c.backup));
        // Only fileName is filled in, which shows that the address needs no other field set.
        RModel model;
        model.fileName = QString::fromLatin1(c.fileName);
        EXPECT_EQ(model.downloadURL(false).absoluteString(), QString::fromLatin1(c.primaryUrl));
        EXPECT_EQ(model.downloadURL(true).absoluteString(), QString::fromLatin1(c.backupUrl));
    }
}

TEST_F(RModelDownloadTest, NoHostIsBuiltIn)
{
    // Neither host is set here, so this also relies on the values from the previous test not
    // carrying over.
    const RModel model(QStringLiteral("Resr"), QStringLiteral("Resr.mlmodel"), QStringLiteral("9 MB"));
    EXPECT_TRUE(model.downloadURL(false).isEmpty());
    EXPECT_TRUE(model.downloadURL(true).isEmpty());
}
