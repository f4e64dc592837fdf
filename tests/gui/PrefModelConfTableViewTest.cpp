// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/MAppGroup.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/SqliteConnection.h"
#include "download/ModelHostKeys.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/text/MText.h"
#include "interface/imageview/ImageView.h"
#include "interface/widgets/TextView.h"
#include "models/PrefModelConfTableModel.h"
#include "models/PrefModelConfViewModel.h"
#include "pipeline/GlobalViewModel.h"
#include "settings/AppText.h"
#include "settings/Keys.h"
#include "support/DownloadServerTest.h"
#include "support/TestModels.h"
#include "support/WidgetGrab.h"
#include "support/ZipBuilder.h"
#include "views/LightDarkViewModifier.h"
#include "views/MWinKit.h"
#include "views/ModelButtonColumnView.h"
#include "views/ModelDescColumnView.h"
#include "views/PrefModelConfTableView.h"
#include "views/PrefTabs.h"
#include "views/PrefView.h"
#include "views/PrefViewModel.h"
#include "views/PrefWin.h"

namespace
{

// Installs compile tiny models; the sanitizer build is slow at it.
constexpr int installTimeoutMs = 60000;

// What a row's state cell shows.
struct Shown {
    // One flag stands for the percentage label and the bar together, as download below stands for
    // both the A and B buttons; shown() checks that each pair agrees. A default Shown {} means an
    // empty cell.
    bool progress = false;
    bool stop = false;
    bool remove = false;
    bool download = false;

    friend bool operator==(const Shown&, const Shown&) = default;
    // GoogleTest prints both sides of a failed comparison through this operator; without it a
    // mismatch would be a dump of bytes.
    friend std::ostream& operator<<(std::ostream& out, const Shown& s)
    {
        return out << "{progress " << s.progress << ", stop " << s.stop << ", delete " << s.remove << ", A/B "
                   << s.download << "}";
    }
};

} // namespace

// Runs the models page against a local HTTP server and a catalogue in the database. A test puts
// responses into m_files with serve(), sets rows with storeState(), then calls showPage() and
// works on the page by model key. What the page shows is read with shown(), percentShown() and
// sealShown(); what was saved is read with stored().
class PrefModelConfTableViewTest : public DownloadServerTest
{
protected:
    void SetUp() override
    {
        DownloadServerTest::SetUp();
        // Starts each test without a preferences window; deleting a null pointer does nothing, so
        // it does not matter whether one exists.
        delete MWinKit::prefWin();
        // Fills the catalogue with its ten models. The row counts in the tests rest on this
        // number, and storeState() needs the rows to be there.
        MDBHelper::shared().initModels();
        LightDarkViewModifier::install();
        // Both hosts are the same server under different path prefixes, so the path of a request
        // tells whether A (/primary) or B (/backup) was used. primaryPath() and backupPath() must
        // keep to these prefixes.
        SettingsStore::standard().set(
            ModelHostKeys::primaryHost, serverUrl(QStringLiteral("/primary")).absoluteString());
        SettingsStore::standard().set(ModelHostKeys::backupHost, serverUrl(QStringLiteral("/backup")).absoluteString());
        // The map is read when a request comes in, not when the test starts, so a serve() in the
        // middle of a test changes the next answer. The target must equal the key exactly;
        // everything else gets a 404, which counts as a failed download.
        m_answer = [this](const HttpRequest& request) {
            return m_files.value(QString::fromUtf8(request.target), HttpResponse { 404, {}, "no such file" });
        };
    }
    void TearDown() override
    {
        // The window goes first because its page holds a reference to the manager; the other order
        // would leave the page with a dead reference while it is torn down.
        m_window.reset();
        m_manager.reset();
        delete MWinKit::prefWin();
        DownloadServerTest::TearDown();
    }

    // The path asked of the primary host for a model: "Resr" gives
    // /primary/Tavelin/LumvanePlus/resolve/main/Resr.mlmodel.zip. The key goes in as it is,
    // without URL encoding.
    static QString primaryPath(const QString& key)
    {
        return QStringLiteral("/primary/Tavelin/LumvanePlus/resolve/main/") + key + QStringLiteral(".mlmodel.zip");
    }
    static QString backupPath(const QString& key)
    {
        return QStringLiteral("/backup/pixeno/") + key + QStringLiteral(".mlmodel.zip");
    }
    // An archive of a tiny working model under each name (or the bytes
    // given), as a host serves it.
    QByteArray archiveOf(const QStringList& names, const QByteArray& content = {}) const
    {
        // Empty content selects this tiny model, so a caller cannot ask for an archive with an
        // empty entry.
        QFile model(TestModels::path(QStringLiteral("sr_free_x4.mlmodel")));
        const QByteArray tiny = model.open(QIODevice::ReadOnly) ? model.readAll() : QByteArray();
        ZipBuilder builder;
        for (const QString& name : names)
            builder.file(name + QStringLiteral(".mlmodel"), content.isEmpty() ? tiny : content);
        // Every call writes over the same archive.zip. That is fine for callers, who get the bytes
        // and not the path, so an archive made earlier keeps its content.
        builder.write(m_sandbox.path(QStringLiteral("archive.zip")));
        return m_sandbox.readFile(QStringLiteral("archive.zip"));
    }
    // Served in small pieces, so the transfer reports progress for a while.
    static HttpResponse slowly(const QByteArray& body)
    {
        HttpResponse response { 200, {}, body };
        // 256 bytes every 20 ms is about 12.8 KB a second: an archive of 10 KB takes 40 pieces and
        // some 0.8 s. Larger pieces or shorter pauses could end the transfer before a test has
        // seen it move or pressed Stop.
        response.chunkSize = 256;
        response.chunkIntervalMs = 20;
        return response;
    }
    // A second call for the same path replaces the first response, which is how a retry gets a
    // good archive after a bad one.
    void serve(const QString& path, const HttpResponse& response) { m_files.insert(path, response); }

    // Writes straight to the database, past any manager, so the tests call it before showPage().
    // The key must be in the catalogue, as the result of find() is used unchecked. Progress is a
    // fraction from 0 to 1.
    static void storeState(const QString& key, ModelState state, float progress)
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        RModel record = *RModel::find(db, key);
        record.state = state;
        record.progress = progress;
        record.updateState(db);
    }
    // Reads the row over a connection of its own, so a check on it proves that a change reached
    // the database and not only the manager's memory. An unknown key gives a default RModel
    // instead of failing.
    static RModel stored(const QString& key)
    {
        SqliteConnection db = MDBHelper::shared().openDatabase();
        return RModel::find(db, key).value_or(RModel());
    }

    // A new manager and its page on screen, as the window shows it.
    PrefModelConfTableView& showPage()
    {
        // Call this once in a test: the manager is replaced before the window, and a page from an
        // earlier call would still refer to the old one.
        m_manager = std::make_unique<PrefModelConfViewModel>();
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        // Without margins the page gets the full content size of the preferences window, so column
        // widths and row heights are laid out as they are there.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* page = new PrefModelConfTableView(*m_manager, m_prefViewModel, m_window.get());
        layout->addWidget(page);
        m_window->resize(PrefWin::contentWidth, PrefWin::contentHeight);
        m_window->show();
        // EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns
        // void. The wait matters because the helpers below rely on isVisible() and on real clicks.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return *page;
    }

    // Tests name rows by key, as the order belongs to the model. A missing key is reported as a
    // failure, but the negative row is still returned to the caller.
    static int rowOf(const PrefModelConfTableView& page, const QString& key)
    {
        const int row = page.tableModel()->rowOf(key);
        EXPECT_GE(row, 0) << key.toStdString();
        return row;
    }
    // Finds a widget inside a cell by its object name. A null cell or an unknown name is recorded
    // as a failure and gives nullptr; the test goes on, so a caller that may meet this must check
    // the result.
    template <typename T> static T* part(QWidget* cell, const char* name)
    {
        T* found = cell ? cell->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QToolButton* button(const PrefModelConfTableView& page, const QString& key, const char* name)
    {
        return part<QToolButton>(page.buttonCell(rowOf(page, key)), name);
    }
    static QString percentShown(const PrefModelConfTableView& page, const QString& key)
    {
        return part<QLabel>(page.buttonCell(rowOf(page, key)), "progressPercent")->text();
    }
    // Reduces the cell to four flags. The percentage and the bar must be visible together, and so
    // must A and B; if one of a pair differs, the check here fails even when the returned flags
    // match what the test expects.
    static Shown shown(const PrefModelConfTableView& page, const QString& key)
    {
        ModelButtonColumnView* cell = page.buttonCell(rowOf(page, key));
        // isVisible() is true only when every ancestor is visible too, so this needs the window on
        // screen and not just the widget's own flag.
        const auto visible = [cell](const char* name) {
            const QWidget* widget = part<QWidget>(cell, name);
            return widget && widget->isVisible();
        };
        const bool percent = visible("progressPercent");
        EXPECT_EQ(percent, visible("progressBar"));
        EXPECT_EQ(visible("downloadPrimaryButton"), visible("downloadBackupButton"));
        return { percent, visible("stopButton"), visible("deleteButton"), visible("downloadPrimaryButton") };
    }
    static bool sealShown(const PrefModelConfTableView& page, const QString& key)
    {
        return part<ImageView>(page.descCell(rowOf(page, key)), "downloadedSeal")->isVisible();
    }
    // Clicks only what a user could see. The ASSERT leaves this helper and not the calling test,
    // so after a failure the test runs on and its later checks may fail as well.
    void click(const PrefModelConfTableView& page, const QString& key, const char* name)
    {
        QToolButton* target = button(page, key, name);
        ASSERT_TRUE(target && target->isVisible()) << key.toStdString() << " " << name;
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // Keyed by the whole request target, such as /backup/pixeno/Resr.mlmodel.zip.
    QMap<QString, HttpResponse> m_files;
    PrefViewModel m_prefViewModel;
    // Declared before m_window so that, with members destroyed in reverse order, the page is gone
    // before the manager it refers to.
    std::unique_ptr<PrefModelConfViewModel> m_manager;
    std::unique_ptr<QWidget> m_window;
};

// The catalogue as a table: columns and widths, the first row selected,
// names with the seal of a downloaded model, descriptions, sizes, and the
// state cell of every state.
TEST_F(PrefModelConfTableViewTest, TheCatalogueWithTheCellOfEachState)
{
    storeState(QStringLiteral("animegan"), ModelState::downloaded, 1);
    storeState(QStringLiteral("Resr"), ModelState::pause, 0.4F);
    storeState(QStringLiteral("u2net"), ModelState::error, 0);
    storeState(QStringLiteral("pen"), ModelState::downloading, 0.256F);
    {
        // The block closes the connection before the page is made.
        SqliteConnection db = MDBHelper::shared().openDatabase();
        // A model the texts do not know. Its name and description are then the lookup keys
        // themselves, textMName_zNewModel and textMDesc_zNewModel. Order 99 puts it last, in row
        // 10, and makes the count 10 + 1 = 11.
        RModel unknown(QStringLiteral("zNewModel"), QStringLiteral("zNewModel.mlmodel"), QStringLiteral("7 MB"));
        unknown.mOrder = 99;
        unknown.insert(db);
    }
    PrefModelConfTableView& page = showPage();
    QTableView* table = page.table();
    const QList<RModel> models = m_manager->models();
    ASSERT_EQ(table->model()->rowCount(), 11);
    ASSERT_EQ(table->model()->columnCount(), 3);
    for (int row = 0; row < 11; ++row) {
        SCOPED_TRACE(row);
        const RModel& model = models[row];
        // The selection below is held as this object key, not as a row number, so each row must
        // carry the key of its own model.
        EXPECT_EQ(table->model()->index(row, 0).data(PrefModelConfTableModel::ObjectKeyRole).value<quint64>(),
            model.objectKey);
        EXPECT_EQ(table->model()->index(row, 1).data().toString(), model.fileSize);
        EXPECT_EQ(part<QLabel>(page.descCell(row), "modelName")->text(), AppText::modelName(model.modelKey));
        EXPECT_EQ(
            part<TextView>(page.descCell(row), "modelDescription")->text(), AppText::modelDescription(model.modelKey));
        EXPECT_EQ(sealShown(page, model.modelKey), model.state == ModelState::downloaded);
        // Rows are as tall as their cells need.
        EXPECT_GE(table->rowHeight(row), page.descCell(row)->heightForWidth(table->columnWidth(0)));
    }
    EXPECT_EQ(part<QLabel>(page.descCell(10), "modelName")->text(), QStringLiteral("textMName_zNewModel"));
    EXPECT_EQ(part<TextView>(page.descCell(10), "modelDescription")->text(), QStringLiteral("textMDesc_zNewModel"));
    EXPECT_EQ(part<TextView>(page.descCell(0), "modelDescription")->lineLimit(), 5);

    const QStringList titles { MText::sysAIModel(), MText::sysSize(), MText::sysState() };
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(table->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
        const auto& limits = PrefModelConfTableView::columnWidthLimits[size_t(column)];
        EXPECT_GE(table->columnWidth(column), limits.minimum);
        EXPECT_LE(table->columnWidth(column), limits.maximum);
    }
    // Shown, the first row is selected.
    EXPECT_EQ(page.selection(), models.first().objectKey);
    page.setSelection(models[3].objectKey);
    EXPECT_EQ(page.selection(), models[3].objectKey);
    // A click on a row's name, or beside its buttons, selects the row.
    const auto clickAt = [&](int row, int column, int x) {
        const QRect cell = table->visualRect(table->model()->index(row, column));
        // The click goes to the window at a mapped position, so Qt itself finds the widget under
        // it, as with a real mouse. Sent to the viewport it would pass by the cell widgets, and
        // one that swallowed the click would go unnoticed.
        const QPoint at = table->viewport()->mapTo(m_window.get(), QPoint(cell.left() + x, cell.center().y()));
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, at);
    };
    clickAt(2, 0, 20);
    EXPECT_EQ(page.selection(), models[2].objectKey);
    // Five pixels from the right edge of the state column lies beside the buttons, inside the cell
    // widget but on none of its controls.
    clickAt(4, 2, table->columnWidth(2) - 5);
    EXPECT_EQ(page.selection(), models[4].objectKey);

    struct Case {
        QString key;
        Shown cell;
        QString percent;
    };
    const Case cases[] = {
        { QStringLiteral("RealESRGAN_x4plus"), {}, {} }, // shipped: never deleted
        { QStringLiteral("animegan"), { .remove = true }, {} },
        { QStringLiteral("Resr"), { .download = true }, {} }, // paused: its progress is not shown
        { QStringLiteral("u2net"), { .download = true }, {} }, // a failed install offers a new download
        { QStringLiteral("colorizerA"), { .download = true }, {} },
        { QStringLiteral("pen"), { .progress = true, .stop = true }, QStringLiteral("25.6%") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(shown(page, c.key), c.cell);
        if (c.cell.progress) {
            EXPECT_EQ(percentShown(page, c.key), c.percent);
            // The bar counts in thousandths: 0.256 of the download is 256, in step with the one
            // decimal of the label.
            EXPECT_EQ(part<QProgressBar>(page.buttonCell(rowOf(page, c.key)), "progressBar")->value(), 256);
        }
    }
    EXPECT_EQ(button(page, QStringLiteral("Resr"), "downloadPrimaryButton")->text(), QStringLiteral("A"));
    EXPECT_EQ(button(page, QStringLiteral("Resr"), "downloadPrimaryButton")->toolTip(),
        AppText::textClickToDownloadAiModel());
    EXPECT_EQ(button(page, QStringLiteral("Resr"), "downloadBackupButton")->text(), QStringLiteral("B"));
    EXPECT_EQ(button(page, QStringLiteral("Resr"), "downloadBackupButton")->toolTip(),
        AppText::textDownloadFromBackupServer());
    EXPECT_EQ(button(page, QStringLiteral("pen"), "stopButton")->text(), MText::sysStop());
    EXPECT_FALSE(button(page, QStringLiteral("animegan"), "deleteButton")->icon().isNull());

    // One decimal, always.
    const std::pair<float, const char*> percents[]
        = { { 0.0F, "0.0%" }, { 0.256F, "25.6%" }, { 0.0004F, "0.0%" }, { 0.9999F, "100.0%" }, { 1.0F, "100.0%" } };
    // The text is rounded, not cut: 0.0004 is 0.04 % and reads 0.0%, while 0.9999 is 99.99 % and
    // reads 100.0%. So 100.0% can show shortly before the transfer has ended.
    for (const auto& [progress, text] : percents)
        EXPECT_EQ(ModelButtonColumnView::percentText(progress), QString::fromLatin1(text)) << progress;
}

TEST_F(PrefModelConfTableViewTest, AnEmptyCatalogueLeavesTheSelectionEmpty)
{
    {
        // Empties the table after SetUp() filled it and before the page reads it; there is then no
        // first row for the page to select.
        SqliteConnection db = MDBHelper::shared().openDatabase();
        db.exec("DELETE FROM RModel");
    }
    PrefModelConfTableView& page = showPage();
    EXPECT_EQ(page.table()->model()->rowCount(), 0);
    EXPECT_EQ(page.selection(), std::nullopt);
}

// "A" starts the download: the cell follows it live (percentage, bar, Stop),
// another row's download is refused meanwhile, and the row ends with the
// seal and the delete button.
TEST_F(PrefModelConfTableViewTest, DownloadShowsLiveProgressThenTheSeal)
{
    serve(
        primaryPath(QStringLiteral("Resr")), slowly(archiveOf({ QStringLiteral("Resr"), QStringLiteral("ResrNDN") })));
    PrefModelConfTableView& page = showPage();
    const QString resr = QStringLiteral("Resr");
    click(page, resr, "downloadPrimaryButton");
    // Checked without waiting: the click itself must put the row into the downloading state,
    // before the first byte arrives.
    EXPECT_EQ(shown(page, resr), (Shown { .progress = true, .stop = true }));
    EXPECT_EQ(percentShown(page, resr), QStringLiteral("0.0%"));

    // Live: the percentage is the row's progress of the moment, and moves.
    QStringList seen;
    // Each poll notes the label when it differs from the last one, until 30 % is passed. At least
    // three different texts show that the label moves during the transfer and does not jump from
    // start to end.
    ASSERT_TRUE(waitUntil([&] {
        const QString text = percentShown(page, resr);
        if (seen.isEmpty() || seen.last() != text)
            seen << text;
        return m_manager->model(resr)->progress > 0.3F;
    }));
    EXPECT_GE(seen.size(), 3) << seen.join(u' ').toStdString();
    // No events run between the end of the wait and these checks, so label, bar and manager are
    // compared at the same progress.
    EXPECT_EQ(percentShown(page, resr), ModelButtonColumnView::percentText(m_manager->model(resr)->progress));
    EXPECT_EQ(part<QProgressBar>(page.buttonCell(rowOf(page, resr)), "progressBar")->value(),
        qRound(m_manager->model(resr)->progress * 1000));
    WidgetGrab::keepShot(*m_window, QStringLiteral("models-page-downloading-dark"));
    SettingsStore::standard().set(Keys::colorSchemeLight, true);
    // Lets the queued work of the theme change run, so that the second picture is taken in the
    // light look.
    QCoreApplication::processEvents();
    WidgetGrab::keepShot(*m_window, QStringLiteral("models-page-downloading-light"));

    // Another row's "B" while it runs: the alert, and both rows stay.
    click(page, QStringLiteral("u2net"), "downloadBackupButton");
    // Nothing is served for u2net, so a download started by mistake would end in a 404; the row
    // must instead stay exactly as it was, and the running one must go on.
    ASSERT_EQ(m_alerts->shown().size(), 1U);
    EXPECT_EQ(m_alerts->shown()[0].request.messageText, AppText::textCurrentHasUnfinishDownl());
    EXPECT_EQ(shown(page, QStringLiteral("u2net")), Shown { .download = true });
    EXPECT_EQ(shown(page, resr), (Shown { .progress = true, .stop = true }));

    // Covers the rest of the slow transfer and the compiling of both models in the archive, hence
    // the long limit.
    ASSERT_TRUE(waitUntil([&] { return m_manager->model(resr)->state == ModelState::downloaded; }, installTimeoutMs));
    EXPECT_EQ(shown(page, resr), Shown { .remove = true });
    EXPECT_TRUE(sealShown(page, resr));
    EXPECT_EQ(stored(resr).state, ModelState::downloaded);
    // Still the one alert from the refused download: an install that succeeds is shown by the row
    // alone.
    EXPECT_EQ(m_alerts->shown().size(), 1U);
}

// Stop pauses at once and offers the downloads again; "B" then installs from
// the backup host. A failed install (error) offers them too, and a retry
// installs.
TEST_F(PrefModelConfTableViewTest, StopAndRetry)
{
    const QByteArray resrArchive = archiveOf({ QStringLiteral("Resr"), QStringLiteral("ResrNDN") });
    // The primary host is slow so that Stop meets a transfer still under way; the backup host
    // sends the same bytes at once.
    serve(primaryPath(QStringLiteral("Resr")), slowly(resrArchive));
    serve(backupPath(QStringLiteral("Resr")), { 200, {}, resrArchive });
    // The archive is sound but its content is no model, so the download succeeds and the install
    // fails. This is what leads to the error state, unlike a 404.
    serve(primaryPath(QStringLiteral("u2net")),
        { 200, {}, archiveOf({ QStringLiteral("u2net") }, QByteArrayLiteral("not a model")) });
    PrefModelConfTableView& page = showPage();
    const QString resr = QStringLiteral("Resr");
    const QString u2net = QStringLiteral("u2net");

    click(page, resr, "downloadPrimaryButton");
    // Past 5 % data is really flowing, so Stop interrupts a transfer and not merely a request.
    ASSERT_TRUE(waitUntil([&] { return m_manager->model(resr)->progress > 0.05F; }));
    click(page, resr, "stopButton");
    // No wait here: when the click returns, the pause must already be in the database.
    EXPECT_EQ(stored(resr).state, ModelState::pause);
    EXPECT_EQ(shown(page, resr), Shown { .download = true });
    click(page, resr, "downloadBackupButton");
    EXPECT_EQ(shown(page, resr), (Shown { .progress = true, .stop = true }));
    ASSERT_TRUE(waitUntil([&] { return m_manager->model(resr)->state == ModelState::downloaded; }, installTimeoutMs));
    EXPECT_EQ(shown(page, resr), Shown { .remove = true });

    click(page, u2net, "downloadPrimaryButton");
    ASSERT_TRUE(waitUntil([&] { return m_manager->model(u2net)->state == ModelState::error; }, installTimeoutMs));
    EXPECT_EQ(shown(page, u2net), Shown { .download = true });
    EXPECT_FALSE(sealShown(page, u2net));
    // Takes the place of the bad archive under the same path; the server looks it up on the next
    // request.
    serve(primaryPath(u2net), { 200, {}, archiveOf({ u2net }) });
    click(page, u2net, "downloadPrimaryButton");
    ASSERT_TRUE(waitUntil([&] { return m_manager->model(u2net)->state == ModelState::downloaded; }, installTimeoutMs));
    EXPECT_EQ(shown(page, u2net), Shown { .remove = true });
    EXPECT_TRUE(sealShown(page, u2net));
}

// A row that an ended program left downloading (at 57.8%, say) shows, at the
// next start, the download buttons instead of a Stop for nothing; "A" then
// installs it.
TEST_F(PrefModelConfTableViewTest, ARowLeftDownloadingByAnEndedProgramOffersTheDownloads)
{
    const QString u2net = QStringLiteral("u2net");
    serve(primaryPath(u2net), { 200, {}, archiveOf({ u2net }) });
    storeState(u2net, ModelState::downloading, 0.578F);
    // Stands for the next start of the program, and so comes after the row is stored and before
    // the page is made. Without it the row would show its percentage and a Stop button, as the
    // downloading row "pen" does in the first test.
    MDBHelper::shared().settleAbandonedDownloads();
    PrefModelConfTableView& page = showPage();
    EXPECT_EQ(shown(page, u2net), Shown { .download = true });
    WidgetGrab::keepShot(*m_window, QStringLiteral("models-page-after-an-ended-download"));

    click(page, u2net, "downloadPrimaryButton");
    EXPECT_EQ(shown(page, u2net), (Shown { .progress = true, .stop = true }));
    ASSERT_TRUE(waitUntil([&] { return m_manager->model(u2net)->state == ModelState::downloaded; }, installTimeoutMs));
    EXPECT_EQ(shown(page, u2net), Shown { .remove = true });
    EXPECT_TRUE(m_alerts->shown().empty());
}

// Delete asks first; answered, the row offers the downloads again and loses
// its seal. The shipped model shows no delete button.
TEST_F(PrefModelConfTableViewTest, DeleteAsksFirstAndTheShippedModelHasNoDelete)
{
    // An empty folder is enough to stand for the installed model; the test only needs something on
    // disk that the delete has to remove.
    QDir().mkpath(MAppGroup::modelsDir() + QStringLiteral("/Resr.mlmodelc"));
    storeState(QStringLiteral("Resr"), ModelState::downloaded, 1);
    PrefModelConfTableView& page = showPage();
    // No button at all, yet the seal is there: the shipped model counts as downloaded but cannot
    // be deleted.
    EXPECT_EQ(shown(page, QStringLiteral("RealESRGAN_x4plus")), Shown {});
    EXPECT_TRUE(sealShown(page, QStringLiteral("RealESRGAN_x4plus")));

    // The answer is set before the click because the alert is answered while the click is handled.
    // The second button declines, the first one confirms.
    m_alerts->setResponse(alertSecondButtonReturn);
    click(page, QStringLiteral("Resr"), "deleteButton");
    ASSERT_EQ(m_alerts->shown().size(), 1U);
    EXPECT_EQ(m_alerts->shown()[0].request.messageText, MText::sysAreYouSure());
    EXPECT_EQ(shown(page, QStringLiteral("Resr")), Shown { .remove = true });

    m_alerts->setResponse(alertFirstButtonReturn);
    click(page, QStringLiteral("Resr"), "deleteButton");
    EXPECT_EQ(stored(QStringLiteral("Resr")).state, ModelState::notDownload);
    EXPECT_EQ(shown(page, QStringLiteral("Resr")), Shown { .download = true });
    EXPECT_FALSE(sealShown(page, QStringLiteral("Resr")));
    // The confirmed delete takes the files as well as the state, so the row and the disk agree.
    EXPECT_FALSE(QDir(MAppGroup::modelsDir() + QStringLiteral("/Resr.mlmodelc")).exists());
}

// The window's models page: a new page with a new manager, which it owns,
// each time the tab comes up.
TEST_F(PrefModelConfTableViewTest, TheWindowMakesThePageWithItsOwnManager)
{
    MWinKit::showPrefWin(nullptr, PrefTabs::prefModels);
    PrefWin* window = MWinKit::prefWin();
    // Gives nullptr while another tab's page, or none, is in place, so it also serves as the test
    // for whether the models page is up.
    const auto modelsPage = [window] { return qobject_cast<PrefModelConfTableView*>(window->prefView()->page()); };
    ASSERT_TRUE(waitUntil([&] { return modelsPage() != nullptr; }));
    PrefModelConfTableView* first = modelsPage();
    const PrefModelConfViewModel* firstManager = &first->viewModel();
    // As a QObject child the manager is deleted with its page. On the pages made by showPage() the
    // fixture owns it instead.
    EXPECT_EQ(firstManager->parent(), first);
    EXPECT_EQ(first->table()->model()->rowCount(), 10);
    ASSERT_TRUE(waitUntil([&] { return first->selection().has_value(); }));
    EXPECT_EQ(first->selection(), first->viewModel().models().first().objectKey);

    // Leaving the tab may end the first page, so first is not used from here on; firstManager
    // serves only as an address to compare.
    window->doGeneral();
    window->doModels();
    PrefModelConfTableView* second = modelsPage();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(&second->viewModel(), firstManager);
    EXPECT_EQ(second->viewModel().parent(), second);
}

// The width calculation is static and takes just the available width, so it is tested without a
// window, server or catalogue.
TEST(PrefModelConfTableViewColumns, WidthsKeepToTheirLimits)
{
    struct Case {
        int available;
        QList<int> widths;
    };
    // From the ideal 250 + 50 + 150 = 450 the columns can grow by 20, 10 and 30, together 60. At
    // 480 the extra 30 is half of that, so each grows by half its room: 260, 55, 165. At 430 the
    // missing 20 all comes from the state column. Below 250 + 50 + 120 = 420 the widths stay at
    // the minimums and add up to more than is available.
    const Case cases[] = {
        { 1000, { 270, 60, 180 } }, // every column at its maximum
        { 510, { 270, 60, 180 } },
        { 450, { 250, 50, 150 } }, // the ideal and minimum widths
        { 480, { 260, 55, 165 } }, // room shared by what each may grow
        { 430, { 250, 50, 130 } }, // only the state column can narrow
        { 300, { 250, 50, 120 } }, // never below the minimums
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        EXPECT_EQ(PrefModelConfTableView::columnWidths(c.available), c.widths);
    }
}
