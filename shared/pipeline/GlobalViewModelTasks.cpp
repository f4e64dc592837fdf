// SPDX-License-Identifier: GPL-3.0-or-later
// The image list, the output folder and its history, and the row operations
// of the application-wide state.
#include "pipeline/GlobalViewModel.h"

#include <algorithm>
#include <array>

#include <QFileInfo>
#include <QSet>

#include "settings/AppText.h"
#include "catalogue/MDBHelper.h"
#include "catalogue/SqliteTransaction.h"
#include "foundation/system/FilePanelPresenter.h"
#include "foundation/files/MacOSKit.h"
#include "foundation/files/UrlOpening.h"
#include "reporting/LogMan.h"
#include "pipeline/ImgTaskListModel.h"

namespace
{

// The extensions of the image files a task takes, compared in lower case,
// with the type names the image panel offers.
struct ImageType {
    QLatin1StringView extension;
    QLatin1StringView mimeType;
};
constexpr std::array<ImageType, 8> acceptedImageTypes { {
    { QLatin1StringView("png"), QLatin1StringView("image/png") },
    { QLatin1StringView("jpg"), QLatin1StringView("image/jpeg") },
    { QLatin1StringView("jpeg"), QLatin1StringView("image/jpeg") },
    { QLatin1StringView("webp"), QLatin1StringView("image/webp") },
    { QLatin1StringView("avif"), QLatin1StringView("image/avif") },
    { QLatin1StringView("bmp"), QLatin1StringView("image/bmp") },
    { QLatin1StringView("tif"), QLatin1StringView("image/tiff") },
    { QLatin1StringView("tiff"), QLatin1StringView("image/tiff") },
} };

// Why a file is no image file a task can take: an extension that is not
// one of the accepted ones, or a file that is not there, not a regular file
// or not readable, so that no row is made for a file the runner cannot open
// anyway. None for a file that is taken.
std::optional<QString> refusal(const Url& url)
{
    const QString extension = url.pathExtension().toLower();
    const bool known = std::any_of(acceptedImageTypes.cbegin(),
        acceptedImageTypes.cend(),
        [&extension](const ImageType& type) { return extension == type.extension; });
    if (!url.isFileURL())
        return QStringLiteral("not a local file");
    if (!known)
        return QStringLiteral("not an image type that can be processed");
    const QFileInfo info(url.path());
    if (!info.exists())
        return QStringLiteral("missing");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    if (!info.isReadable())
        return QStringLiteral("not readable");
    return std::nullopt;
}

QStringList acceptedMimeTypes()
{
    QStringList types;
    for (const ImageType& type : acceptedImageTypes) {
        if (!types.contains(type.mimeType))
            types.append(type.mimeType);
    }
    return types;
}

} // namespace

bool GlobalViewModel::hasPendingRow() const
{
    const QList<ImgTaskVM>& rows = m_rows->rows();
    return std::any_of(rows.cbegin(), rows.cend(), [](const ImgTaskVM& row) { return row.isPending(); });
}

QList<ImgTaskVM> GlobalViewModel::selectedImgs() const
{
    QList<ImgTaskVM> selected;
    for (const ImgTaskVM& row : m_rows->rows()) {
        if (m_selectionQARows.contains(row.id()))
            selected.append(row);
    }
    return selected;
}

std::optional<QList<ImgTaskVM>> GlobalViewModel::addImageFiles(const QList<Url>& urls)
{
    QList<ImgTaskVM> rows;
    for (const Url& url : urls) {
        if (const std::optional<QString> reason = refusal(url)) {
            LogMan::shared().warn(QStringLiteral("Not added ") + url.absoluteString() + QStringLiteral(": ") + *reason);
            continue;
        }
        rows.append(ImgTaskVM::create(url));
    }
    if (rows.isEmpty())
        return std::nullopt;
    m_rows->append(rows);
    if (m_taskActionState == ActionTaskState::finished)
        setTaskActionState(ActionTaskState::inited);
    return rows;
}

void GlobalViewModel::chooseImages()
{
    OpenPanelRequest request;
    request.canChooseFiles = true;
    request.canChooseDirectories = false;
    request.allowsMultipleSelection = true;
    request.allowedContentTypes = acceptedMimeTypes();
    request.resolvesAliases = true;
    const OpenPanelResult result = Panels::presenter()->runOpenPanel(request);
    if (result.response != panelResponseOK || result.urls.isEmpty())
        return;
    addImageFiles(result.urls);
}

void GlobalViewModel::chooseOutputFolder()
{
    OpenPanelRequest request;
    request.canChooseFiles = false;
    request.canChooseDirectories = true;
    request.resolvesAliases = true;
    request.message = AppText::textSelectAnOutputFolder();
    const OpenPanelResult result = Panels::presenter()->runOpenPanel(request);
    if (result.response != panelResponseOK || result.urls.isEmpty())
        return;
    const Url& folder = result.urls.constFirst();
    m_database.saveOutputFolder(folder);
    setOutputHistorys(m_database.getOutputHistory(outputHistoryLimit));
    setOutputFolder(folder);
}

void GlobalViewModel::cleanOutputHistory()
{
    // The records go first: when they cannot be deleted, the folders stay
    // chosen and remembered as they were.
    try {
        SqliteConnection db = m_database.openDatabase();
        SqliteTransaction transaction(db);
        m_database.deleteAllOutputFolders(db);
        transaction.commit();
    } catch (const std::exception& error) {
        MacOSKit::alertError(error);
        return;
    }
    setOutputFolder(std::nullopt);
    setOutputHistorys({});
    MacOSKit::alert(QString(), AppText::textCleanDone());
}

void GlobalViewModel::refreshTaskActionState()
{
    if (!hasPendingRow() || m_taskActionState == ActionTaskState::finished)
        setTaskActionState(ActionTaskState::inited);
}

void GlobalViewModel::removeSelectedImgs()
{
    // A running task skips a removed row it has not reached: the list's board
    // no longer holds it.
    if (m_rows->remove(m_selectionQARows) == 0)
        return;
    refreshTaskActionState();
}

void GlobalViewModel::resetSelectedImgs()
{
    const QList<ImgTaskVM> selected = selectedImgs();
    if (selected.isEmpty())
        return;
    for (ImgTaskVM row : selected) {
        // The running task still writes this row's result and state; a reset
        // now would be overwritten, so the row is reset once it has ended.
        if (m_aiImageTask && row.state() == ImgProcessState::processing)
            continue;
        row.reset();
        m_rows->replace(row);
    }
    refreshTaskActionState();
}

void GlobalViewModel::turnResultToNewTask()
{
    const QList<ImgTaskVM> selected = selectedImgs();
    if (selected.isEmpty())
        return;
    QList<ImgTaskVM> added;
    for (const ImgTaskVM& row : selected) {
        if (const std::optional<Url>& result = row.resultImgURL())
            added.append(ImgTaskVM::create(*result));
    }
    m_rows->append(added);
    refreshTaskActionState();
}

void GlobalViewModel::revealResultsInFinder()
{
    if (!m_outputFolder)
        return;
    QList<Url> results;
    for (const ImgTaskVM& row : m_rows->rows()) {
        if (const std::optional<Url>& result = row.resultImgURL())
            results.append(*result);
    }
    UrlExt::openFolderInFinderAndSelectFiles(*m_outputFolder, results);
}

void GlobalViewModel::openResultsWithSystemApp(const QString& id)
{
    const std::optional<ImgTaskVM> row = m_rows->row(id);
    if (!row)
        return;
    if (row->state() != ImgProcessState::finished) {
        UrlExt::useSystemAppOpen(row->srcImgURL());
        return;
    }
    if (const std::optional<Url>& result = row->resultImgURL())
        UrlExt::useSystemAppOpen(*result);
}
