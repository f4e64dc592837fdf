// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <latch>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>

#include "settings/AppText.h"
#include "settings/Keys.h"
#include "catalogue/MAppGroup.h"
#include "catalogue/MDBHelper.h"
#include "foundation/image/Image.h"
#include "foundation/identity/KelvoApp.h"
#include "foundation/system/LoadProgress.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/XdgDirs.h"
#include "pipeline/ExtensionContext.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskListModel.h"
#include "pipeline/ItemProvider.h"
#include "pipeline/LeftOutFile.h"
#include "pipeline/QuickActionHost.h"
#include "support/ControlledEngine.h"
#include "support/FakeExtensionContext.h"
#include "support/ImageCompare.h"
#include "support/SandboxTest.h"
#include "support/TestModels.h"

namespace
{

// A file request's answer.
struct Answer {
    std::optional<Url> file;
    bool coordinated = true;
    std::exception_ptr error;
};

} // namespace

// Each test runs in a process of its own: the shared state is made afresh
// after the catalogue and the tiny model are in place.
class QuickActionTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        MDBHelper::shared().initModels();
        TestModels::compile(QStringLiteral("sr_free_x4.mlmodel"),
            MAppGroup::modelsDir() + QStringLiteral("/RealESRGAN_x4plus.mlmodelc"));
        m_vm = &GlobalViewModel::shared();
        ASSERT_EQ(m_vm->selectionModelKey(), QStringLiteral("RealESRGAN_x4plus"));
    }

    // An image file of that pixel size in the sandbox.
    Url image(const QString& name, int width = 13, int height = 17) const
    {
        const QFileInfo info(m_sandbox.path(name));
        QDir().mkpath(info.absolutePath());
        Url url = Url::fileURLWithPath(info.absoluteFilePath(), false);
        EXPECT_TRUE(Image(TestImages::gradient(width, height, 3)).writeImage(url, 1.0));
        return url;
    }

    // The row as the list holds it now.
    ImgTaskVM now(const ImgTaskVM& row) const { return m_vm->rowsModel()->row(row.id()).value_or(ImgTaskVM()); }

    Url textFile(const QString& name) const
    {
        return Url::fileURLWithPath(m_sandbox.writeFile(name, "not a picture"), false);
    }

    // Hands the request over and waits until its files are rows.
    void receive(const std::shared_ptr<ExtensionContext>& context)
    {
        m_vm->setState(XStateQuickAction::loadingDetails);
        m_vm->receiveExtensionContext(context);
        ASSERT_TRUE(waitUntil([this] { return m_vm->state() == XStateQuickAction::inited; }));
    }

    static QList<std::shared_ptr<ItemProvider>> providers(const QList<Url>& files)
    {
        QList<std::shared_ptr<ItemProvider>> result;
        for (const Url& file : files)
            result.append(ItemProvider::create(file));
        return result;
    }

    // The providers the run returned after the request's own attachments.
    static QList<std::shared_ptr<ItemProvider>> returnedProviders(const FakeExtensionContext& context)
    {
        const QList<std::shared_ptr<ItemProvider>> all = context.completions.last().first().attachments;
        return all.mid(context.inputItems().first().attachments.size());
    }

    static Answer request(ItemProvider& provider)
    {
        Answer answer;
        const std::shared_ptr<LoadProgress> progress
            = provider.loadFileRepresentation(ItemProvider::imageTypeIdentifier,
                [&answer](const std::optional<Url>& file, bool coordinated, const std::exception_ptr& error) {
                    answer = { file, coordinated, error };
                });
        EXPECT_EQ(progress, nullptr);
        return answer;
    }

    // Every file under the cache folder.
    static QStringList cachedFiles()
    {
        QStringList files;
        QDirIterator it(XdgDirs::cacheHome(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    GlobalViewModel* m_vm = nullptr;
};

// Files load by content: a picture under any name gets a row, a text file
// named like a picture does not, nor does a file that is not there. Each
// gets its row once all loads answered, in the request's order; the others
// are listed with the reason.
TEST_F(QuickActionTest, ImagesByContentBecomeRows)
{
    const Url png = image(QStringLiteral("in/z.png"));
    const Url oddName = image(QStringLiteral("in/b.data"));
    const Url third = image(QStringLiteral("in/a.jpg"));
    const Url fakePng = textFile(QStringLiteral("fake.png"));
    const Url notes = textFile(QStringLiteral("notes.txt"));
    const Url missing = m_sandbox.url(QStringLiteral("in/gone.png"));
    const auto context
        = std::make_shared<FakeExtensionContext>(providers({ png, fakePng, missing, oddName, notes, third }));
    QSignalSpy fileUrlsSpy(m_vm, &GlobalViewModel::fileUrlsChanged);

    receive(context);

    QStringList rows;
    for (const auto& row : m_vm->actionImgs())
        rows << row.srcImgURL().path();
    EXPECT_EQ(rows, QStringList({ png.path(), oddName.path(), third.path() }));
    EXPECT_EQ(fileUrlsSpy.count(), 3);
    EXPECT_EQ(m_vm->fileUrls(), QList<Url>({ png, oddName, third }));
    EXPECT_EQ(m_vm->leftOutFiles(),
        QList<LeftOutFile>({ { fakePng, LeftOutFile::Reason::notAnImage },
            { missing, LeftOutFile::Reason::missing },
            { notes, LeftOutFile::Reason::notAnImage } }));
    // The files left out say so in the log, one line each with the reason.
    for (const auto& [refused, reason] :
        std::vector<std::pair<Url, QString>> { { fakePng, QStringLiteral("not an image") },
            { notes, QStringLiteral("not an image") },
            { missing, QStringLiteral("missing") } }) {
        const QStringList lines = loggedLines().filter(QStringLiteral("[Warn] Not loaded ") + refused.absoluteString());
        ASSERT_EQ(lines.size(), 1) << refused.path().toStdString();
        EXPECT_TRUE(lines.first().contains(QStringLiteral(": ") + reason)) << lines.first().toStdString();
    }
    EXPECT_EQ(m_vm->qaState(), QAState::idle);
    EXPECT_TRUE(m_vm->isQuickAction());
    EXPECT_EQ(m_vm->extensionContext(), context);

    // A request without an input item gives no rows.
    class NoItems final : public ExtensionContext
    {
        QList<ExtensionItem> inputItems() const override { return {}; }
        void completeRequest(const QList<ExtensionItem>&, std::function<void(bool)>) override { }
        void cancelRequest(int) override { }
    };
    receive(std::make_shared<NoItems>());
    EXPECT_TRUE(m_vm->actionImgs().isEmpty());
    EXPECT_TRUE(m_vm->fileUrls().isEmpty());
    EXPECT_TRUE(m_vm->leftOutFiles().isEmpty());
}

// No model chosen, or one without a record: the alert, nothing completed,
// the run state unchanged. Choosing a model and starting again completes.
TEST_F(QuickActionTest, StartNeedsAModelWithARecord)
{
    const auto context = std::make_shared<FakeExtensionContext>(providers({ image(QStringLiteral("a.png")) }));
    receive(context);

    for (const std::optional<QString>& key :
        { std::optional<QString>(), std::optional<QString>(QStringLiteral("gone")) }) {
        SCOPED_TRACE(key.value_or(QStringLiteral("(none)")).toStdString());
        const size_t alertsBefore = m_alerts->shown().size();
        m_vm->setSelectionModelKey(key);
        m_vm->runQuickAction();
        ASSERT_TRUE(waitUntil([&] { return m_alerts->shown().size() == alertsBefore + 1; }));
        EXPECT_EQ(m_alerts->shown().back().request.messageText, QString());
        EXPECT_EQ(m_alerts->shown().back().request.informativeText, AppText::textPleaseSelectAnImageProc());
        EXPECT_TRUE(context->completions.isEmpty());
        EXPECT_EQ(m_vm->qaState(), QAState::idle);
    }

    m_vm->setSelectionModelKey(QStringLiteral("RealESRGAN_x4plus"));
    m_vm->runQuickAction();
    EXPECT_EQ(context->completions.size(), 1);
    // The host's completion arrives on another thread and lands on the main one.
    EXPECT_TRUE(waitUntil([this] { return m_vm->qaState() == QAState::finish; }));
    EXPECT_TRUE(context->cancelCodes.isEmpty());
}

// One returned item: the request's attachments in order, then one image
// provider per row, standing for the row's source. With no rows, the
// attachments alone. Nothing is computed or written at the start.
TEST_F(QuickActionTest, ReturnedItemListsInputsThenOneProviderPerRow)
{
    const QList<std::shared_ptr<ItemProvider>> inputs = providers(
        { image(QStringLiteral("a.png")), textFile(QStringLiteral("n.txt")), image(QStringLiteral("b.png")) });
    const auto context = std::make_shared<FakeExtensionContext>(inputs);
    receive(context);
    m_vm->runQuickAction();

    ASSERT_EQ(context->completions.size(), 1);
    ASSERT_EQ(context->completions.first().size(), 1);
    const QList<std::shared_ptr<ItemProvider>> returned = context->completions.first().first().attachments;
    ASSERT_EQ(returned.size(), 5);
    EXPECT_EQ(returned.mid(0, 3), inputs);
    const QList<ImgTaskVM> rows = m_vm->actionImgs();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(returned[3 + i]->registeredTypeIdentifiers(), QStringList({ ItemProvider::imageTypeIdentifier }));
        EXPECT_EQ(returned[3 + i]->sourceURL(), rows[i].srcImgURL());
        EXPECT_EQ(rows[i].state(), ImgProcessState::inited);
    }
    EXPECT_TRUE(cachedFiles().isEmpty());

    const auto onlyText = std::make_shared<FakeExtensionContext>(providers({ textFile(QStringLiteral("m.txt")) }));
    receive(onlyText);
    m_vm->runQuickAction();
    ASSERT_EQ(onlyText->completions.size(), 1);
    EXPECT_EQ(onlyText->completions.first().first().attachments, onlyText->inputItems().first().attachments);
}

// The blur model stores the slider's value, truncated, when the run starts;
// other models leave the setting alone.
TEST_F(QuickActionTest, BlurModelStoresTheTruncatedSliderValue)
{
    struct Case {
        const char* key;
        double slider;
        int stored;
    };
    const std::vector<Case> cases = { { "u2net", 12.9, 12 }, { "u2net", 0.99, 0 }, { "RealESRGAN_x4plus", 20.5, 0 } };
    receive(std::make_shared<FakeExtensionContext>(providers({ image(QStringLiteral("a.png")) })));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SettingsStore::standard().set(Keys::blurValue, 0);
        m_vm->setSelectionModelKey(QString::fromLatin1(c.key));
        m_vm->setTaskSliderValue(c.slider);
        m_vm->runQuickAction();
        EXPECT_EQ(SettingsStore::standard().get(Keys::blurValue), c.stored);
    }
}

// Each file request runs the model with the options of the moment the run
// started, one model load for the whole request, and writes into a new
// folder of its own in the cache folder; the row finishes with the result.
// The host never gets an error or a coordinated write.
TEST_F(QuickActionTest, FileRequestWritesTheResultIntoANewFolder)
{
    const auto context = std::make_shared<FakeExtensionContext>(providers({ image(QStringLiteral("in/photo.png")) }));
    receive(context);
    m_vm->setSelectionSize(EnlargeOption::enlarge2X);
    m_vm->runQuickAction();
    const std::shared_ptr<ItemProvider> provider = returnedProviders(*context).first();
    const ImgTaskVM row = m_vm->actionImgs().first();
    // Changed once the run has started: the run keeps its own options.
    m_vm->setSelectionSize(EnlargeOption::enlarge4X);
    SettingsStore::standard().set(Keys::checkboxAvif, true);

    const Answer first = request(*provider);
    ASSERT_TRUE(first.file);
    EXPECT_FALSE(first.coordinated);
    EXPECT_FALSE(first.error);
    EXPECT_EQ(first.file->lastPathComponent(), QStringLiteral("photo-26x34@2x.png"));
    EXPECT_TRUE(first.file->path().startsWith(XdgDirs::cacheHome() + QLatin1Char('/')));
    EXPECT_EQ(Image::contentsOf(*first.file)->sizeReal(), QSizeF(26, 34));
    ASSERT_TRUE(waitUntil([&] { return now(row).state() == ImgProcessState::finished; }));
    EXPECT_EQ(now(row).resultImgURL(), first.file);
    EXPECT_EQ(now(row).actionImgURL(), row.srcImgURL());

    // Asked again: a new folder, the first result untouched.
    const Answer second = request(*provider);
    ASSERT_TRUE(second.file);
    EXPECT_EQ(second.file->lastPathComponent(), QStringLiteral("photo-26x34@2x.png"));
    EXPECT_NE(second.file->deletingLastPathComponent(), first.file->deletingLastPathComponent());
    EXPECT_TRUE(QFileInfo::exists(first.file->path()));
    EXPECT_TRUE(waitUntil([&] { return now(row).resultImgURL() == second.file; }));
    EXPECT_EQ(loggedLines().filter(QStringLiteral("[Info] Load model success ")).size(), 1);

    // The next run takes the settings of its moment.
    const auto next = std::make_shared<FakeExtensionContext>(providers({ image(QStringLiteral("in/photo.png")) }));
    receive(next);
    m_vm->runQuickAction();
    const Answer third = request(*returnedProviders(*next).first());
    ASSERT_TRUE(third.file);
    EXPECT_EQ(third.file->lastPathComponent(), QStringLiteral("photo-52x68@4x.avif"));
    EXPECT_EQ(Image::contentsOf(*third.file)->sizeReal(), QSizeF(52, 68));
}

// A run takes the options set on the state object, no view involved: with
// the reduce-denoise option on, the denoising variant of "Resr" is the model
// asked for, and only the plain one is installed.
TEST_F(QuickActionTest, RunTakesTheOptionsSetOnTheStateObject)
{
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        RModel record = *RModel::find(db, QStringLiteral("Resr"));
        record.state = ModelState::downloaded;
        record.progress = 1;
        record.updateState(db);
    }
    TestModels::compile(
        QStringLiteral("sr_free_x4.mlmodel"), MAppGroup::modelsDir() + QStringLiteral("/Resr.mlmodelc"));
    m_vm->setSelectionModelKey(QStringLiteral("Resr"));
    for (const bool denoise : { false, true }) {
        SCOPED_TRACE(denoise);
        const auto context
            = std::make_shared<FakeExtensionContext>(providers({ image(QStringLiteral("in/photo.png")) }));
        receive(context);
        m_vm->setTaskResrReduceDenoise(denoise);
        m_vm->runQuickAction();
        const ImgTaskVM row = m_vm->actionImgs().first();

        const Answer answer = request(*returnedProviders(*context).first());
        EXPECT_EQ(answer.file.has_value(), !denoise);
        if (denoise) {
            ASSERT_TRUE(waitUntil([&] { return now(row).state() == ImgProcessState::error; }));
            EXPECT_EQ(now(row).errorMsg(),
                AppText::textCantGetCompiledCoremlMo() + QLatin1Char(' ') + MAppGroup::modelsDir()
                    + QStringLiteral("/ResrNDN.mlmodelc"));
        }
    }
}

// Hosts may ask for several files at once: the requests are served one after
// another, each on its own row and folder, and every row change arrives
// through the main queue.
TEST_F(QuickActionTest, FileRequestsAskedAtOnceEachGetTheirFile)
{
    QList<Url> files;
    for (int i = 0; i < 4; ++i)
        files << image(QStringLiteral("in%1/photo.png").arg(i), 13 + i, 17);
    const auto context = std::make_shared<FakeExtensionContext>(providers(files));
    receive(context);
    m_vm->runQuickAction();
    const QList<std::shared_ptr<ItemProvider>> returned = returnedProviders(*context);
    ASSERT_EQ(returned.size(), 4);

    std::vector<Answer> answers(returned.size());
    std::latch start(static_cast<std::ptrdiff_t>(returned.size()));
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < returned.size(); ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            answers[static_cast<size_t>(i)] = request(*returned[i]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    QSet<QString> folders;
    for (const Answer& answer : answers) {
        ASSERT_TRUE(answer.file);
        EXPECT_FALSE(answer.error);
        EXPECT_TRUE(QFileInfo::exists(answer.file->path()));
        folders.insert(answer.file->deletingLastPathComponent().path());
    }
    EXPECT_EQ(folders.size(), 4);
    EXPECT_TRUE(waitUntil([this] {
        const auto rows = m_vm->actionImgs();
        return std::all_of(rows.cbegin(), rows.cend(), [](const auto& row) {
            return row.state() == ImgProcessState::finished && row.resultImgURL();
        });
    }));
}

// After the user stops the run, later requests get no file and no error,
// and their rows stay as they were.
TEST_F(QuickActionTest, InterruptedRunGivesNoFile)
{
    const auto context = std::make_shared<FakeExtensionContext>(providers({ image(QStringLiteral("a.png")) }));
    receive(context);
    m_vm->runQuickAction();
    ASSERT_TRUE(waitUntil([this] { return m_vm->qaState() == QAState::finish; }));
    m_vm->setQaState(QAState::interrupt);

    const Answer answer = request(*returnedProviders(*context).first());
    EXPECT_FALSE(answer.file);
    EXPECT_FALSE(answer.error);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_vm->actionImgs().first().state(), ImgProcessState::inited);
    EXPECT_TRUE(cachedFiles().isEmpty());
}

// Every failure marks the row with a message and hands over no file and no
// error: the model missing, no image from the model, no folder for the result.
TEST_F(QuickActionTest, FailuresMarkTheRowAndGiveNoFile)
{
    struct Case {
        const char* name;
        std::function<void(const Url& source)> breakIt;
        std::function<QString()> message;
        bool alert;
    };
    const QString blocker = m_sandbox.writeFile(QStringLiteral("blocker"), "a file, not a folder");
    const QString compiledModel = MAppGroup::modelsDir() + QStringLiteral("/RealESRGAN_x4plus.mlmodelc");
    const std::vector<Case> cases = {
        { "no result folder",
            [&blocker](
                const Url&) { qputenv("XDG_CACHE_HOME", QFile::encodeName(blocker + QStringLiteral("/cache"))); },
            []() -> QString {
                return AppText::textFailToWriteResultTo() + QLatin1Char(' ')
                    + Url::fileURLWithPath(XdgDirs::cacheHome() + QStringLiteral("/lumvane/"), true).absoluteString();
            },
            true },
        { "no image",
            [](const Url& source) { QFile::remove(source.path()); },
            [] { return AppText::textConvertImageFail(); },
            false },
        { "model missing",
            [&compiledModel](const Url&) { QDir(compiledModel).removeRecursively(); },
            [&compiledModel]() -> QString {
                return AppText::textCantGetCompiledCoremlMo() + QLatin1Char(' ') + compiledModel;
            },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Url source = image(QString::fromLatin1(c.name) + QStringLiteral("/photo.png"));
        const auto context = std::make_shared<FakeExtensionContext>(providers({ source }));
        receive(context);
        m_vm->runQuickAction();
        const ImgTaskVM row = m_vm->actionImgs().first();
        const size_t alertsBefore = m_alerts->shown().size();
        c.breakIt(source);

        const Answer answer = request(*returnedProviders(*context).first());
        EXPECT_FALSE(answer.file);
        EXPECT_FALSE(answer.error);
        ASSERT_TRUE(waitUntil([&] { return now(row).state() == ImgProcessState::error; }));
        EXPECT_TRUE(now(row).errorMsg().startsWith(c.message())) << now(row).errorMsg().toStdString();
        // The program's log has the row's file and reason.
        EXPECT_TRUE(loggedLines().contains(QStringLiteral("[Error] No result for ") + source.absoluteString()
            + QStringLiteral(": ") + now(row).errorMsg()))
            << loggedLines().join(u'\n').toStdString();
        if (c.alert) {
            ASSERT_TRUE(waitUntil([&] { return m_alerts->shown().size() == alertsBefore + 1; }));
            EXPECT_EQ(m_alerts->shown().back().request.messageText, now(row).errorMsg());
        }
    }
}

// The desktop host: the selected files become the request, the results are
// placed beside their sources (two sources of one name in two folders each
// get theirs), the emptied result folders go, and the request ends.
TEST_F(QuickActionTest, HostPlacesResultsBesideTheirSources)
{
    const Url first = image(QStringLiteral("one/photo.png"));
    const Url second = image(QStringLiteral("two/photo.png"), 10, 10);
    const Url notes = textFile(QStringLiteral("notes.txt"));
    const QList<Url> files = { first, second, notes };

    const auto run = [&] {
        const auto host = std::make_shared<QuickActionHost>(files);
        QSignalSpy finished(host.get(), &QuickActionHost::finished);
        receive(host);
        EXPECT_EQ(m_vm->actionImgs().size(), 2);
        m_vm->runQuickAction();
        EXPECT_TRUE(finished.wait(20000));
        EXPECT_TRUE(host->isFinished());
        EXPECT_EQ(host->cancelErrorCode(), std::nullopt);
        EXPECT_EQ(host->exitStatus(), 0);
        return host->placedFiles();
    };

    const QList<Url> placed = run();
    ASSERT_EQ(placed.size(), 2);
    QStringList paths;
    for (const Url& url : placed)
        paths << url.path();
    paths.sort();
    EXPECT_EQ(paths,
        QStringList({ m_sandbox.path(QStringLiteral("one/photo-52x68@4x.png")),
            m_sandbox.path(QStringLiteral("two/photo-40x40@4x.png")) }));
    EXPECT_EQ(Image::contentsOf(Url::fileURLWithPath(paths.first(), false))->sizeReal(), QSizeF(52, 68));
    // The result folders are gone with their files.
    EXPECT_TRUE(cachedFiles().isEmpty());
    const QString results = XdgDirs::cacheHome() + QStringLiteral("/lumvane/lumvane/Results");
    EXPECT_TRUE(QDir(results).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    const QByteArray firstResult = m_sandbox.readFile(QStringLiteral("one/photo-52x68@4x.png"));

    // Run again: the names are taken, so the new results get a suffix and
    // the first ones stay as they were.
    const QList<Url> again = run();
    ASSERT_EQ(again.size(), 2);
    for (const Url& url : again) {
        EXPECT_FALSE(placed.contains(url));
        EXPECT_TRUE(url.lastPathComponent().startsWith(QStringLiteral("photo-")));
        EXPECT_TRUE(url.lastPathComponent().contains(QLatin1Char('_')));
        EXPECT_TRUE(QFileInfo::exists(url.path()));
    }
    EXPECT_EQ(m_sandbox.readFile(QStringLiteral("one/photo-52x68@4x.png")), firstResult);
    EXPECT_EQ(QDir(m_sandbox.path(QStringLiteral("one"))).entryList(QDir::Files).size(), 3);
}

// A result that cannot go beside its source (the source's folder vanished
// while the model ran) is kept in the user's pictures folder, never
// replacing a file there, and its row says where.
TEST_F(QuickActionTest, UnplaceableResultIsKeptInThePicturesFolder)
{
    const QString folder = m_sandbox.makeDir(QStringLiteral("gone"));
    const Url source = image(QStringLiteral("gone/photo.png"));
    const QString pictures = XdgDirs::picturesDir();
    m_sandbox.makeDir(QDir(m_sandbox.root()).relativeFilePath(pictures));
    m_sandbox.writeFile(
        QDir(m_sandbox.root()).relativeFilePath(pictures) + QStringLiteral("/photo-52x68@4x.png"), "an older picture");
    GlobalViewModel state(SettingsStore::standard(),
        MDBHelper::shared(),
        ControlledEngine::loader(
            std::make_shared<std::atomic<int>>(), [&folder](int) { QDir(folder).removeRecursively(); }));
    const auto host = std::make_shared<QuickActionHost>(QList<Url> { source });
    QObject::connect(host.get(), &QuickActionHost::placementFailed, &state, &GlobalViewModel::reportPlacementFailure);
    QSignalSpy finished(host.get(), &QuickActionHost::finished);
    state.receiveExtensionContext(host);
    ASSERT_TRUE(waitUntil([&] { return state.state() == XStateQuickAction::inited; }));
    const ImgTaskVM row = state.actionImgs().value(0);
    state.runQuickAction();
    ASSERT_TRUE(finished.wait(20000));

    ASSERT_EQ(host->placedFiles().size(), 1);
    const Url kept = host->placedFiles().first();
    EXPECT_EQ(QFileInfo(kept.path()).absolutePath().toStdString(), QDir::cleanPath(pictures).toStdString());
    EXPECT_EQ(host->exitStatus(), 1) << "kept elsewhere";
    EXPECT_NE(kept.lastPathComponent(), QStringLiteral("photo-52x68@4x.png"));
    EXPECT_EQ(Image::contentsOf(kept)->sizeReal(), QSizeF(52, 68));
    EXPECT_EQ(
        m_sandbox.readFile(QDir(m_sandbox.root()).relativeFilePath(pictures) + QStringLiteral("/photo-52x68@4x.png")),
        QByteArray("an older picture"));
    const QString message
        = AppText::textResultSavedInstead().arg(Url::fileURLWithPath(folder, true).path(), kept.path());
    ASSERT_TRUE(waitUntil([&] { return state.rowsModel()->row(row.id())->errorMsg() == message; }))
        << state.rowsModel()->row(row.id())->errorMsg().toStdString();
    EXPECT_EQ(state.rowsModel()->row(row.id())->state(), ImgProcessState::error);
    EXPECT_TRUE(cachedFiles().isEmpty());
}

// Cancelling ends the request with the user's code: nothing is asked for or
// placed, and a completion afterwards is ignored.
TEST_F(QuickActionTest, CancelledRequestPlacesNothing)
{
    const auto host = std::make_shared<QuickActionHost>(QList<Url> { image(QStringLiteral("one/photo.png")) });
    QSignalSpy finished(host.get(), &QuickActionHost::finished);
    receive(host);

    m_vm->extensionContext()->cancelRequest(ExtensionContext::userCancelledErrorCode);
    EXPECT_TRUE(finished.wait(5000));
    EXPECT_EQ(host->cancelErrorCode(), 3072);
    m_vm->runQuickAction();
    host->waitForPlacement();
    QCoreApplication::processEvents();
    EXPECT_TRUE(host->placedFiles().isEmpty());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(host->exitStatus(), 1);
    EXPECT_EQ(QDir(m_sandbox.path(QStringLiteral("one"))).entryList(QDir::Files),
        QStringList({ QStringLiteral("photo.png") }));
    EXPECT_TRUE(cachedFiles().isEmpty());
}

// A request whose files gave no row, completed all the same, did nothing it
// was asked for: the exit status says so.
TEST_F(QuickActionTest, RequestWithoutAnImageEndsNonZero)
{
    const auto host = std::make_shared<QuickActionHost>(
        QList<Url> { textFile(QStringLiteral("notes.txt")), m_sandbox.url(QStringLiteral("gone.png")) });
    QSignalSpy finished(host.get(), &QuickActionHost::finished);
    receive(host);
    EXPECT_TRUE(m_vm->actionImgs().isEmpty());
    m_vm->runQuickAction();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(host->cancelErrorCode(), std::nullopt);
    EXPECT_TRUE(host->placedFiles().isEmpty());
    EXPECT_EQ(host->exitStatus(), 1);

    // Nothing asked for and nothing done is no failure.
    const auto empty = std::make_shared<QuickActionHost>(QList<Url> {});
    QSignalSpy emptyFinished(empty.get(), &QuickActionHost::finished);
    receive(empty);
    m_vm->runQuickAction();
    ASSERT_TRUE(emptyFinished.wait(5000));
    EXPECT_EQ(empty->exitStatus(), 0);
}

// A language change relaunches the program with the files it shows, in
// their order: the Quick Action's request files (those left out too), the
// main program's row sources.
TEST_F(QuickActionTest, RelaunchKeepsTheFilesInTheirOrder)
{
    const Url b = image(QStringLiteral("in/b.png"));
    const Url notes = textFile(QStringLiteral("notes.txt"));
    const Url a = image(QStringLiteral("in/a.png"));
    receive(std::make_shared<FakeExtensionContext>(providers({ b, notes, a })));
    EXPECT_EQ(m_vm->relaunchFiles(), QStringList({ b.path(), notes.path(), a.path() }));

    GlobalViewModel main(SettingsStore::standard(), MDBHelper::shared());
    const Url c = image(QStringLiteral("in/c.jpg"));
    ASSERT_TRUE(main.addImageFiles({ c, a, b, a }));
    EXPECT_EQ(main.relaunchFiles(), QStringList({ c.path(), a.path(), b.path(), a.path() }));
}

// A file manager passes paths (absolute or relative) or file URLs.
TEST_F(QuickActionTest, HostReadsTheFileManagersArguments)
{
    QDir::setCurrent(m_sandbox.makeDir(QStringLiteral("cwd")));
    const QList<Url> urls = QuickActionHost::fileURLs({ QStringLiteral("/pictures/a b.png"),
        QStringLiteral("rel/c.jpg"),
        QStringLiteral("file:///pictures/d%20e.png"),
        QString(),
        QStringLiteral("https://example.com/x.png") });
    ASSERT_EQ(urls.size(), 3);
    EXPECT_EQ(urls[0].path(), QStringLiteral("/pictures/a b.png"));
    EXPECT_EQ(urls[1].path(), m_sandbox.path(QStringLiteral("cwd/rel/c.jpg")));
    EXPECT_EQ(urls[2].path(), QStringLiteral("/pictures/d e.png"));
}

// Items that are not regular files are left out of the file manager's list
// before anything opens them: a named pipe would block the read of its
// header (and with it the program) until a writer came.
TEST_F(QuickActionTest, HostLeavesOutItemsThatAreNotRegularFiles)
{
    const QString pipe = m_sandbox.path(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    m_sandbox.makeDir(QStringLiteral("folder.png"));
    const QString picture = m_sandbox.writeFile(QStringLiteral("picture.png"), QByteArray("not decoded here"));
    const QString missing = m_sandbox.path(QStringLiteral("missing.png"));

    const QList<Url> urls = QuickActionHost::fileURLs(
        { pipe, m_sandbox.path(QStringLiteral("folder.png")), picture, QStringLiteral("file://") + pipe, missing });
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].path(), picture);
    EXPECT_EQ(urls[1].path(), missing);

    // A provider made for a pipe all the same types it without waiting.
    auto typed = std::async(std::launch::async,
        [&pipe] { return ItemProvider::create(Url::fileURLWithPath(pipe))->registeredTypeIdentifiers(); });
    if (typed.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        typed.wait();
        FAIL() << "typing a named pipe waited for a writer";
    }
    EXPECT_EQ(typed.get(), QStringList { ItemProvider::dataTypeIdentifier });
}
