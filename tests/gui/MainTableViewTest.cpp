// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>

#include "foundation/image/ImageIO.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/files/UrlFacts.h"
#include "interface/progress/ProgressSpinner.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/ImgTaskListModel.h"
#include "settings/Keys.h"
#include "support/SandboxTest.h"
#include "support/TaskRows.h"
#include "support/WidgetGrab.h"
#include "views/ImgStateView.h"
#include "views/LightDarkViewModifier.h"
#include "views/MColor.h"
#include "views/MainContextMenu.h"
#include "views/MainTableDelegate.h"
#include "views/MainTableView.h"
#include "views/MViews.h"
#include "views/TaskTable.h"
#include "views/ThumbnailCache.h"

namespace
{

GlobalViewModel& vm() { return GlobalViewModel::shared(); }

// A window of the main program's size holding one table.
struct TableWindow {
    explicit TableWindow(double corner, QSize size = { 600, 400 })
    {
        auto* stack = new QVBoxLayout(&window);
        stack->setContentsMargins(8, 8, 8, 8);
        view = new MainTableView(vm(), corner);
        stack->addWidget(view);
        window.resize(size);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    TaskTable& table() const { return *view->table(); }
    QWidget& viewport() const { return *view->table()->viewport(); }
    QRect cell(int row, int column) const { return view->table()->visualRect(vm().rowsModel()->index(row, column)); }
    QPoint centreOf(int row, int column) const { return cell(row, column).center(); }
    // Waits until every row on screen has its thumbnail.
    bool waitForThumbnails(int timeoutMs = 10000) const
    {
        return waitUntil(
            [this] {
                viewport().repaint();
                const int first = table().rowAt(0);
                const int last = table().rowAt(viewport().height() - 1);
                const auto& rows = vm().rowsModel()->rows();
                const int end = last < 0 ? int(rows.size()) - 1 : last;
                for (int row = first; row >= 0 && row <= end; ++row) {
                    const ImgTaskVM& image = rows.at(row);
                    if (!view->thumbnails().isReady(image.resultImgURL().value_or(image.srcImgURL())))
                        return false;
                }
                return true;
            },
            timeoutMs);
    }

    QWidget window;
    MainTableView* view = nullptr;
};

QList<int> selectedRows(const TaskTable& table)
{
    QList<int> rows;
    for (const QModelIndex& index : table.selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Pixels of the area that stand out from its background (the colour at its
// top right corner, where cells draw nothing).
int inkIn(const QImage& image, const QRect& area)
{
    const QColor background = image.pixelColor(area.right() - 1, area.top() + 1);
    return area.width() * area.height() - WidgetGrab::count(image, background, 40, area);
}

} // namespace

class MainTableViewTest : public SandboxTest
{
protected:
    QList<ImgTaskVM> addPictures(const QList<QColor>& colors)
    {
        QList<Url> urls;
        for (int i = 0; i < colors.size(); ++i)
            urls << TaskRows::writeSolid(m_sandbox, QStringLiteral("p%1.png").arg(i), 40, 30, colors.at(i));
        return vm().addImageFiles(urls).value();
    }
};

TEST_F(MainTableViewTest, ColumnsDescribeTheSourceAfterAResultExists)
{
    TableWindow w(6);
    const QHeaderView* header = w.table().horizontalHeader();
    ASSERT_EQ(header->count(), 4);
    EXPECT_TRUE(header->isVisible());
    EXPECT_FALSE(w.table().verticalHeader()->isVisible());
    const QAbstractItemModel* model = w.table().model();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Dimensions"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QString());
    EXPECT_EQ(header->sectionSize(1), MainTableView::sizeColumnWidth);
    EXPECT_EQ(header->sectionSize(2), MainTableView::dimensionsColumnWidth);
    EXPECT_GE(header->sectionSize(0), 200);

    const Url photo = TaskRows::writeSolid(m_sandbox, QStringLiteral("photo.png"), 40, 30, Qt::red);
    const Url broken = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("broken.png"), "not a picture"));
    const auto rows = vm().addImageFiles({ photo, broken }).value();
    ASSERT_EQ(model->rowCount(), 2);
    const auto text = [model](int row, int column) { return model->index(row, column).data().toString(); };
    EXPECT_EQ(text(0, 0), QStringLiteral("photo.png"));
    EXPECT_EQ(text(0, 1), UrlExt::fileSizeString(photo));
    EXPECT_EQ(text(0, 2), QStringLiteral("40 x 30"));
    EXPECT_EQ(text(1, 0), QStringLiteral("broken.png"));
    EXPECT_EQ(text(1, 1), UrlExt::fileSizeString(broken));
    EXPECT_EQ(text(1, 2), QStringLiteral("0 x 0"));

    // A larger result with a size warning changes none of the three.
    const Url result = TaskRows::writeSolid(m_sandbox, QStringLiteral("photo-4000x3000@4x.png"), 4000, 3000, Qt::blue);
    TaskRows::change(vm(), rows[0].id(), ImgProcessState::finished, {}, result);
    ImgTaskVM warned = vm().rowsModel()->row(rows[0].id()).value();
    warned.setDimWarn(true);
    vm().rowsModel()->replace(warned);
    EXPECT_EQ(text(0, 0), QStringLiteral("photo.png"));
    EXPECT_EQ(text(0, 1), UrlExt::fileSizeString(photo));
    EXPECT_EQ(text(0, 2), QStringLiteral("40 x 30"));
}

// The state cell of each state, in both themes; the grabs are kept as
// main-table-light and main-table-dark when LUMVANE_SHOT_DIR is set.
TEST_F(MainTableViewTest, StateCellsFollowTheRows)
{
    LightDarkViewModifier::install();
    const QStringList names = { QStringLiteral("harbour.jpg"),
        QStringLiteral("forest-path.png"),
        QStringLiteral("old-portrait.jpg"),
        QStringLiteral("street.webp"),
        QStringLiteral("garden.png") };
    QList<Url> urls;
    for (int i = 0; i < names.size(); ++i)
        urls << TaskRows::writePhoto(m_sandbox, names.at(i), 320 + 40 * i, 240, 11 + i);
    const auto rows = vm().addImageFiles(urls).value();
    const Url result = TaskRows::writePhoto(m_sandbox, QStringLiteral("harbour-1280x960@4x.jpg"), 640, 480, 99);
    const QString message = QStringLiteral("“old-portrait.jpg” couldn’t be read: the image is damaged or incomplete.");
    TaskRows::change(vm(), rows[0].id(), ImgProcessState::finished, {}, result);
    TaskRows::change(vm(), rows[1].id(), ImgProcessState::processing);
    TaskRows::change(vm(), rows[2].id(), ImgProcessState::error, message);
    TaskRows::change(vm(), rows[3].id(), ImgProcessState::waiting);
    vm().setSelectionQARows({ rows[2].id() });

    TableWindow w(6, { 640, 420 });
    EXPECT_TRUE(w.view->isSpinning());
    ASSERT_TRUE(w.waitForThumbnails());
    for (const bool light : { true, false }) {
        SCOPED_TRACE(light ? "light" : "dark");
        SettingsStore::standard().set(Keys::colorSchemeLight, light);
        QApplication::processEvents();
        WidgetGrab::keepShot(w.window, light ? QStringLiteral("main-table-light") : QStringLiteral("main-table-dark"));
        const QImage grab = WidgetGrab::grab(w.viewport());
        const QColor green = MColor::systemGreen().toQColor();
        const QColor yellow = MColor::systemYellow().toQColor();
        const auto state = [&](int row) { return w.cell(row, ImgTaskListModel::stateColumn); };
        const auto leading = [&](int row) {
            const QRect cell = state(row);
            return QRect(cell.left(), cell.top(), ImgStateView::leadingInset + 20, cell.height());
        };

        // Finished: the green check and the eye button beside it.
        EXPECT_GT(WidgetGrab::count(grab, green, 24, leading(0)), 5);
        const QRect eye = ImgStateView(vm().actionImgs().at(0)).eyeButtonRect(state(0));
        EXPECT_GT(inkIn(grab, eye), 20);
        // Processing: the spinner, in neither colour.
        EXPECT_GT(inkIn(grab, leading(1)), 10);
        EXPECT_EQ(WidgetGrab::count(grab, green, 24, state(1)), 0);
        EXPECT_EQ(WidgetGrab::count(grab, yellow, 24, state(1)), 0);
        // Error: the yellow warning and the message.
        EXPECT_GT(WidgetGrab::count(grab, yellow, 24, leading(2)), 5);
        EXPECT_GT(inkIn(grab, ImgStateView(vm().actionImgs().at(2)).messageRect(state(2))), 30);
        // Waiting and inited: an empty cell.
        EXPECT_EQ(inkIn(grab, state(3)), 0);
        EXPECT_EQ(inkIn(grab, state(4)), 0);
    }

    // The spinner turns while a row processes, and stops with the last one.
    const int before = w.view->table()->cellDelegate()->spinnerStep();
    ASSERT_TRUE(waitUntil([&] { return w.view->table()->cellDelegate()->spinnerStep() != before; }));
    TaskRows::change(vm(), rows[1].id(), ImgProcessState::finished);
    EXPECT_FALSE(w.view->isSpinning());
}

// Thumbnails show the result when there is one, otherwise the source; a
// click on one opens that file and leaves the selection alone; the setting
// takes them away and brings them back at once.
TEST_F(MainTableViewTest, ThumbnailsShowAndOpenTheShownFile)
{
    const auto rows = addPictures({ Qt::red, Qt::green });
    const Url result = TaskRows::writeSolid(m_sandbox, QStringLiteral("p0@4x.png"), 160, 120, Qt::blue);
    TaskRows::change(vm(), rows[0].id(), ImgProcessState::finished, {}, result);
    TableWindow w(6);
    ASSERT_TRUE(w.waitForThumbnails());
    ASSERT_EQ(w.table().rowHeight(0), MainTableView::thumbnailRowHeight);

    const auto thumbnailCentre
        = [&](int row) { return w.table().cellDelegate()->thumbnailRect(w.cell(row, 0)).center().toPoint(); };
    QImage grab = WidgetGrab::grab(w.viewport());
    EXPECT_TRUE(WidgetGrab::near(grab.pixelColor(thumbnailCentre(0)), Qt::blue, 8));
    EXPECT_TRUE(WidgetGrab::near(grab.pixelColor(thumbnailCentre(1)), Qt::green, 8));

    QTest::mouseClick(&w.viewport(), Qt::LeftButton, {}, thumbnailCentre(0));
    QTest::mouseClick(&w.viewport(), Qt::LeftButton, {}, thumbnailCentre(1));
    ASSERT_EQ(m_desktop->opened().size(), 2);
    EXPECT_EQ(m_desktop->opened().at(0), result.toQUrl());
    EXPECT_EQ(m_desktop->opened().at(1), rows[1].srcImgURL().toQUrl());
    EXPECT_TRUE(vm().selectionQARows().isEmpty());

    SettingsStore::standard().set(Keys::previewImageCell, false);
    EXPECT_EQ(w.table().rowHeight(0), MainTableView::plainRowHeight);
    grab = WidgetGrab::grab(w.viewport());
    EXPECT_EQ(WidgetGrab::count(grab, Qt::blue, 8), 0);
    EXPECT_EQ(WidgetGrab::count(grab, Qt::green, 8), 0);
    // Where the thumbnail was, a click selects the row and opens nothing.
    QTest::mouseClick(&w.viewport(), Qt::LeftButton, {}, QPoint(MainTableDelegate::leadingInset + 4, 6));
    EXPECT_EQ(m_desktop->opened().size(), 2);
    EXPECT_EQ(vm().selectionQARows(), QSet<QString>({ rows[0].id() }));

    SettingsStore::standard().set(Keys::previewImageCell, true);
    EXPECT_EQ(w.table().rowHeight(0), MainTableView::thumbnailRowHeight);
    grab = WidgetGrab::grab(w.viewport());
    EXPECT_TRUE(WidgetGrab::near(grab.pixelColor(thumbnailCentre(1)), Qt::green, 8));
}

// The eye button of a finished row opens the row (ImgTaskVM::openWithSystemApp
// with the state object's output folder: its source while none is chosen,
// then its result) without selecting it.
TEST_F(MainTableViewTest, EyeButtonOpensTheRow)
{
    const auto rows = addPictures({ Qt::red });
    const Url result = TaskRows::writeSolid(m_sandbox, QStringLiteral("p0@4x.png"), 160, 120, Qt::blue);
    TaskRows::change(vm(), rows[0].id(), ImgProcessState::finished, {}, result);
    TableWindow w(6);
    const QRect eye = ImgStateView(vm().actionImgs().at(0)).eyeButtonRect(w.cell(0, ImgTaskListModel::stateColumn));
    ASSERT_FALSE(eye.isEmpty());

    QTest::mouseClick(&w.viewport(), Qt::LeftButton, {}, eye.center());
    ASSERT_EQ(m_desktop->opened().size(), 1);
    EXPECT_EQ(m_desktop->opened().at(0), rows[0].srcImgURL().toQUrl());
    EXPECT_TRUE(vm().selectionQARows().isEmpty());
    // Beside the button, a click selects.
    QTest::mouseClick(&w.viewport(), Qt::LeftButton, {}, QPoint(eye.right() + 20, eye.center().y()));
    EXPECT_EQ(m_desktop->opened().size(), 1);
    EXPECT_EQ(vm().selectionQARows().size(), 1);

    m_panels->setOpenAnswer(
        { panelResponseOK, { Url::fileURLWithPath(m_sandbox.makeDir(QStringLiteral("out")), true) } });
    vm().chooseOutputFolder();
    QTest::mouseClick(&w.viewport(), Qt::LeftButton, {}, eye.center());
    ASSERT_EQ(m_desktop->opened().size(), 2);
    EXPECT_EQ(m_desktop->opened().at(1), result.toQUrl());
}

// A double click opens the row (its result once finished, else its source)
// only when exactly one row is acted on.
TEST_F(MainTableViewTest, DoubleClickOpensExactlyOneRow)
{
    struct Case {
        const char* name;
        int row;
        Qt::KeyboardModifiers modifiers;
        std::optional<int> opensRow;
        bool opensResult;
    };
    const auto rows = addPictures({ Qt::red, Qt::green, Qt::blue });
    const Url result = TaskRows::writeSolid(m_sandbox, QStringLiteral("p0@4x.png"), 160, 120, Qt::yellow);
    TaskRows::change(vm(), rows[0].id(), ImgProcessState::finished, {}, result);
    TaskRows::change(vm(), rows[1].id(), ImgProcessState::waiting);
    // A finished row without a result opens nothing.
    TaskRows::change(vm(), rows[2].id(), ImgProcessState::finished);
    TableWindow w(6);
    const Case cases[] = {
        { "finished", 0, {}, 0, true },
        { "waiting", 1, {}, 1, false },
        { "finishedWithoutResult", 2, {}, std::nullopt, false },
        // Shift extends the selection from the row clicked before: two rows.
        { "twoRows", 1, Qt::ShiftModifier, std::nullopt, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype opened = m_desktop->opened().size();
        // Away from the thumbnail, which is a control of its own.
        const QRect cell = w.cell(c.row, ImgTaskListModel::nameColumn);
        // As the window system sends a double click: a click, then the second
        // press as a double click, then its release.
        const QPoint at(cell.right() - 10, cell.center().y());
        QTest::mouseClick(&w.viewport(), Qt::LeftButton, c.modifiers, at);
        QTest::mouseDClick(&w.viewport(), Qt::LeftButton, c.modifiers, at);
        QTest::mouseRelease(&w.viewport(), Qt::LeftButton, c.modifiers, at);
        if (!c.opensRow) {
            EXPECT_EQ(m_desktop->opened().size(), opened);
            continue;
        }
        ASSERT_EQ(m_desktop->opened().size(), opened + 1);
        const ImgTaskVM& row = rows.at(*c.opensRow);
        EXPECT_EQ(m_desktop->opened().last(), (c.opensResult ? result : row.srcImgURL()).toQUrl());
    }
    EXPECT_EQ(vm().selectionQARows(), QSet<QString>({ rows[1].id(), rows[2].id() }));
}

// The selection ids and the table follow each other; rows that leave the
// list leave the ids as they are.
TEST_F(MainTableViewTest, SelectionIsBoundBothWays)
{
    const auto rows = addPictures({ Qt::red, Qt::green, Qt::blue, Qt::gray });
    TableWindow w(6);
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
        const QRect cell = w.cell(row, ImgTaskListModel::sizeColumn);
        QTest::mouseClick(&w.viewport(), Qt::LeftButton, modifiers, cell.center());
    };

    click(0);
    EXPECT_EQ(vm().selectionQARows(), QSet<QString>({ rows[0].id() }));
    click(2, Qt::ControlModifier);
    EXPECT_EQ(vm().selectionQARows(), QSet<QString>({ rows[0].id(), rows[2].id() }));
    QTest::keyClick(&w.table(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(vm().selectionQARows().size(), 4);
    // A drag down to the third row and back up to the second selects two.
    vm().setSelectionQARows({});
    const auto at = [&](int row) { return w.centreOf(row, ImgTaskListModel::sizeColumn); };
    QTest::mousePress(&w.viewport(), Qt::LeftButton, {}, at(0));
    QTest::mouseMove(&w.viewport(), at(2));
    EXPECT_EQ(vm().selectionQARows().size(), 3);
    QTest::mouseMove(&w.viewport(), at(1));
    QTest::mouseRelease(&w.viewport(), Qt::LeftButton, {}, at(1));
    EXPECT_EQ(vm().selectionQARows(), QSet<QString>({ rows[0].id(), rows[1].id() }));
    EXPECT_EQ(selectedRows(w.table()), QList<int>({ 0, 1 }));

    vm().setSelectionQARows({ rows[1].id(), rows[3].id() });
    EXPECT_EQ(selectedRows(w.table()), QList<int>({ 1, 3 }));
    vm().setSelectionQARows({});
    EXPECT_TRUE(selectedRows(w.table()).isEmpty());

    vm().setSelectionQARows({ rows[1].id(), rows[2].id() });
    vm().removeSelectedImgs();
    EXPECT_EQ(vm().selectionQARows(), QSet<QString>({ rows[1].id(), rows[2].id() }));
    EXPECT_TRUE(selectedRows(w.table()).isEmpty());
    // A list replaced with rows of the same ids shows them selected again.
    vm().setSelectionQARows({ rows[3].id() });
    const QList<ImgTaskVM> kept = vm().actionImgs();
    vm().setActionImgs({});
    vm().setActionImgs(kept);
    EXPECT_EQ(selectedRows(w.table()), QList<int>({ 1 }));
}

// The context menu acts on the selection: a right press on another row
// neither changes the selection nor makes that row the one removed.
TEST_F(MainTableViewTest, RightPressKeepsTheSelectionForTheMenu)
{
    const auto rows = addPictures({ Qt::red, Qt::green, Qt::blue });
    TableWindow w(6);
    QTest::mouseClick(&w.viewport(), Qt::LeftButton, {}, w.centreOf(0, ImgTaskListModel::sizeColumn));
    ASSERT_EQ(vm().selectionQARows(), QSet<QString>({ rows[0].id() }));

    const QPoint other = w.centreOf(2, ImgTaskListModel::sizeColumn);
    QTest::mousePress(&w.viewport(), Qt::RightButton, {}, other);
    QTest::mouseRelease(&w.viewport(), Qt::RightButton, {}, other);
    // Also on the empty room below the rows.
    const QPoint below(other.x(), w.viewport().height() - 3);
    QTest::mousePress(&w.viewport(), Qt::RightButton, {}, below);
    QTest::mouseRelease(&w.viewport(), Qt::RightButton, {}, below);
    EXPECT_EQ(vm().selectionQARows(), QSet<QString>({ rows[0].id() }));
    EXPECT_EQ(selectedRows(w.table()), QList<int>({ 0 }));

    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, other, w.viewport().mapToGlobal(other));
    QApplication::sendEvent(&w.viewport(), &menuEvent);
    MainContextMenu* menu = w.view->contextMenu();
    ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
    EXPECT_TRUE(menu->removeEntry()->isVisible());
    menu->removeEntry()->trigger();
    menu->hide();
    ASSERT_EQ(vm().actionImgs().size(), 2);
    EXPECT_EQ(vm().actionImgs().at(0).id(), rows[1].id());
    EXPECT_EQ(vm().actionImgs().at(1).id(), rows[2].id());
}

// The Quick Action form with nothing selected has no entry: no menu shows.
TEST_F(MainTableViewTest, EmptyMenuIsNotShown)
{
    addPictures({ Qt::red });
    vm().setIsQuickAction(true);
    TableWindow w(0);
    const QPoint at = w.centreOf(0, ImgTaskListModel::sizeColumn);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, w.viewport().mapToGlobal(at));
    QApplication::sendEvent(&w.viewport(), &menuEvent);
    QApplication::processEvents();
    EXPECT_FALSE(w.view->contextMenu()->isVisible());
}

// Corner 6: rounded corners in the colour behind the table, no padding;
// corner 0: square corners and 4 pixels above and below.
TEST_F(MainTableViewTest, CornerRoundsOrPads)
{
    TableWindow rounded(6);
    TableWindow square(0);
    EXPECT_EQ(rounded.view->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(square.view->layout()->contentsMargins(),
        QMargins(0, MainTableView::squarePadding, 0, MainTableView::squarePadding));
    EXPECT_EQ(square.table().geometry().top(), MainTableView::squarePadding);
    EXPECT_EQ(rounded.table().geometry().top(), 0);

    const QColor behind = rounded.view->palette().color(QPalette::Window);
    const QColor base = rounded.table().palette().color(QPalette::Base);
    ASSERT_FALSE(WidgetGrab::near(behind, base, 2));
    const QImage roundedGrab = WidgetGrab::grab(rounded.table());
    const QImage squareGrab = WidgetGrab::grab(square.table());
    // The bottom corner pixel: the window's colour when rounded, the empty
    // table's when square; a little further in, the table's in both.
    const int bottom = roundedGrab.height() - 1;
    EXPECT_TRUE(WidgetGrab::near(roundedGrab.pixelColor(0, bottom), behind, 2));
    EXPECT_TRUE(WidgetGrab::near(squareGrab.pixelColor(0, squareGrab.height() - 1), base, 2));
    EXPECT_TRUE(WidgetGrab::near(roundedGrab.pixelColor(6, bottom - 6), base, 2));
    EXPECT_TRUE(WidgetGrab::near(roundedGrab.pixelColor(0, 0), behind, 2));
}

// 500 rows of large pictures: thumbnails are made for the rows on screen,
// all of them off the main thread, and each file once.
TEST_F(MainTableViewTest, ManyLargePicturesAreDecodedOffTheMainThread)
{
    constexpr int count = 500;
    const Url first = TaskRows::writeSolid(m_sandbox, QStringLiteral("large-0.jpg"), 2400, 1600, QColor(200, 60, 40));
    QList<Url> urls { first };
    for (int i = 1; i < count; ++i) {
        const QString path = m_sandbox.path(QStringLiteral("large-%1.jpg").arg(i));
        ASSERT_TRUE(QFile::copy(first.path(), path));
        urls << Url::fileURLWithPath(path);
    }
    ASSERT_EQ(vm().addImageFiles(urls).value().size(), count);
    const qint64 mainDecodes = ImageIO::decodeCountOnThisThread();
    const qint64 allDecodes = ImageIO::decodeCount();

    TableWindow w(6, { 600, 500 });
    ASSERT_EQ(w.table().model()->rowCount(), count);
    int shown = 0;
    for (const int row : { 0, count / 2, count - 1 }) {
        w.table().scrollTo(w.table().model()->index(row, 0), QAbstractItemView::PositionAtCenter);
        ASSERT_TRUE(w.waitForThumbnails(120000)) << row;
        shown += w.table().rowAt(w.viewport().height() - 1) - w.table().rowAt(0) + 1;
        const QImage grab = WidgetGrab::grab(w.viewport());
        const QPoint thumbnail = w.table().cellDelegate()->thumbnailRect(w.cell(row, 0)).center().toPoint();
        EXPECT_TRUE(WidgetGrab::near(grab.pixelColor(thumbnail), QColor(200, 60, 40), 12)) << row;
    }

    EXPECT_EQ(ImageIO::decodeCountOnThisThread(), mainDecodes);
    const qint64 decoded = ImageIO::decodeCount() - allDecodes;
    EXPECT_GE(decoded, shown);
    EXPECT_LE(decoded, shown + 10);
}
