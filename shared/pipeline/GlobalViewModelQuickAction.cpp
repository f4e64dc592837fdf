// SPDX-License-Identifier: GPL-3.0-or-later
// The Quick Action request's operations of the application-wide state.
#include "pipeline/GlobalViewModel.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <system_error>

#include <QDir>
#include <QFile>

#include "settings/AppText.h"
#include "settings/Keys.h"
#include "reporting/LogMan.h"
#include "catalogue/MDBHelper.h"
#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/ErrorText.h"
#include "foundation/files/MacOSKit.h"
#include "foundation/system/MainQueue.h"
#include "foundation/system/SettingsStore.h"
#include "foundation/system/StringError.h"
#include "foundation/identity/UIDKit.h"
#include "foundation/files/ResultFolders.h"
#include "pipeline/AIKit.h"
#include "pipeline/ExtensionContext.h"
#include "catalogue/ModelProfile.h"
#include "pipeline/ImgTaskListModel.h"
#include "pipeline/LeftOutFile.h"
#include "pipeline/MainThreadDeleter.h"
#include "pipeline/QuickActionRun.h"
#include "settings/TaskOptions.h"

namespace
{

void alertSelectModel() { MacOSKit::alert(QString(), AppText::textPleaseSelectAnImageProc()); }

} // namespace

void GlobalViewModel::receiveExtensionContext(const std::shared_ptr<ExtensionContext>& context)
{
    Q_ASSERT(MainQueue::isMainThread());
    setExtensionContext(context);
    // A request without an input item is an empty list of files.
    QList<std::shared_ptr<ItemProvider>> attachments;
    if (context) {
        const QList<ExtensionItem> items = context->inputItems();
        if (!items.isEmpty())
            attachments = items.first().attachments;
    }
    setInputAttachments(attachments);
    setFileUrls({});
    setLeftOutFiles({});
    setQaState(QAState::idle);
    setIsQuickAction(true);
    postToMain([this] { loadInputFiles(); });
}

void GlobalViewModel::loadInputFiles()
{
    Q_ASSERT(MainQueue::isMainThread());
    const QList<std::shared_ptr<ItemProvider>> attachments = m_inputAttachments;
    // What the loads gave, by the attachment's place in the request, so the
    // rows keep the file manager's order whichever load answers first. Only
    // touched on the main thread.
    struct Loaded {
        std::map<qsizetype, Url> files;
        std::map<qsizetype, LeftOutFile> leftOut;
    };
    const auto loaded = std::make_shared<Loaded>();
    // The loads still to answer, plus one for this loop: the last one to
    // leave posts the final step. Every append was posted before its load
    // left, so the final step runs after all of them.
    const auto pending = std::make_shared<std::atomic<qsizetype>>(attachments.size() + 1);
    const auto leave = [this, pending, loaded] {
        if (pending->fetch_sub(1) == 1) {
            postToMain([this, loaded] {
                QList<LeftOutFile> leftOut;
                for (const auto& [index, file] : loaded->leftOut)
                    leftOut.append(file);
                showLoadedFiles(leftOut);
            });
        }
    };
    for (qsizetype index = 0; index < attachments.size(); ++index) {
        const std::shared_ptr<ItemProvider>& provider = attachments[index];
        provider->loadInPlaceFileRepresentation(ItemProvider::imageTypeIdentifier,
            [this, leave, loaded, index, source = provider->sourceURL()](
                const std::optional<Url>& file, bool, const std::exception_ptr& error) {
                // A file that gives no image makes no row; the log and the
                // window say why.
                if (!file) {
                    std::optional<LeftOutFile> leftOut;
                    QString reason = error ? localizedDescription(error) : QStringLiteral("no file");
                    if (source) {
                        leftOut = LeftOutFile { *source, LeftOutFile::examine(*source) };
                        reason = LeftOutFile::logText(leftOut->reason);
                    }
                    LogMan::shared().warn(QStringLiteral("Not loaded ")
                        + (source ? source->absoluteString() : QStringLiteral("an item")) + QStringLiteral(": ")
                        + reason);
                    if (leftOut)
                        MainQueue::async([loaded, index, leftOut] { loaded->leftOut.emplace(index, *leftOut); });
                }
                // Loads answer on several threads at once: the main queue
                // puts their appends in one line and publishes each there,
                // in the request's order.
                if (file) {
                    postToMain([this, loaded, index, url = *file] {
                        loaded->files.emplace(index, url);
                        QList<Url> urls;
                        for (const auto& [at, loadedURL] : loaded->files)
                            urls.append(loadedURL);
                        setFileUrls(urls);
                    });
                }
                leave();
            });
    }
    leave();
}

void GlobalViewModel::showLoadedFiles(const QList<LeftOutFile>& leftOut)
{
    setState(XStateQuickAction::inited);
    setLeftOutFiles(leftOut);
    setActionImgs({});
    for (const Url& url : std::as_const(m_fileUrls))
        m_rows->append({ ImgTaskVM::create(url) });
}

void GlobalViewModel::runQuickAction()
{
    Q_ASSERT(MainQueue::isMainThread());
    if (!m_selectionModelKey) {
        alertSelectModel();
        return;
    }
    std::optional<RModel> found;
    try {
        SqliteConnection db = m_database.openDatabase();
        found = RModel::find(db, *m_selectionModelKey);
    } catch (const std::exception& error) {
        LogMan::shared().error(localizedDescription(error));
    }
    if (!found) {
        alertSelectModel();
        return;
    }
    if (*m_selectionModelKey == ModelKeys::backgroundBlur)
        m_settings.set(Keys::blurValue, taskOptions().blurRadius);

    // The options of this moment serve every file of the request.
    const std::shared_ptr<QuickActionRun> run(
        new QuickActionRun(
            *found, taskOptions(), [this](const QString& fileName) { return resultDirectory(fileName); }, m_loader),
        MainThreadDeleter {});
    connect(run.get(), &QuickActionRun::rowChanged, this, &GlobalViewModel::applyRowUpdate);
    m_quickActionRun = run;

    QList<std::shared_ptr<ItemProvider>> attachments = m_inputAttachments;
    setQaState(QAState::processing);
    for (const ImgTaskVM& row : m_rows->rows()) {
        const std::shared_ptr<ItemProvider> provider = ItemProvider::create();
        // The host places the result beside the file the row came from.
        provider->setSourceURL(row.srcImgURL());
        provider->registerFileRepresentation(ItemProvider::imageTypeIdentifier,
            ItemProvider::FileOptions::openInPlace,
            ItemProvider::RepresentationVisibility::all,
            [run, row](const ItemProvider::FileCompletion& completion) -> std::shared_ptr<LoadProgress> {
                // Never an error for the host: a failure is on the row.
                completion(run->processFile(row), false, nullptr);
                return nullptr;
            });
        attachments.append(provider);
    }
    if (m_extensionContext) {
        m_extensionContext->completeRequest(
            { ExtensionItem { attachments } }, [this](bool expired) { finishQuickAction(expired); });
    }
}

void GlobalViewModel::cancelQuickAction()
{
    Q_ASSERT(MainQueue::isMainThread());
    if (!m_extensionContext)
        return;
    if (m_quickActionRun)
        m_quickActionRun->cancel();
    m_extensionContext->cancelRequest(ExtensionContext::userCancelledErrorCode);
}

Url GlobalViewModel::resultDirectory(const QString& fileName)
{
    // Every result request gets a folder of its own, owned by this process
    // until it ends; one that is there already is never reused.
    const QString parent = ResultFolders::parentFolder();
    QString reason;
    if (const std::optional<QString> folder = ResultFolders::make(parent, reason))
        return Url::fileURLWithPath(*folder, true).appendingPathComponent(fileName, false);
    const StringError error(
        AppText::textFailToWriteResultTo() + QLatin1Char(' ') + Url::fileURLWithPath(parent, true).absoluteString());
    DiagnosticPrint::line(error.text() + QStringLiteral(": ") + reason);
    MainQueue::async([error] { MacOSKit::alertError(error); });
    throw error;
}

void GlobalViewModel::finishQuickAction(bool /*expired*/)
{
    if (MainQueue::isMainThread()) {
        setQaState(QAState::finish);
    } else {
        postToMain([this] { setQaState(QAState::finish); });
    }
}
