// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/ImgTaskVM.h"

#include <QSize>

#include "foundation/url/BookmarkManager.h"
#include "foundation/system/MainQueue.h"
#include "foundation/identity/UIDKit.h"
#include "foundation/url/UrlImage.h"
#include "foundation/url/UrlOpening.h"
#include "foundation/url/UrlSandbox.h"
#include "pipeline/GlobalViewModel.h"
#include "pipeline/MainThreadDeleter.h"

namespace
{

// The pixel size from the file's header, without decoding the pixels; 0 x 0
// for a file that cannot be read as an image.
QSize pixelSizeOf(const Url& url) { return UrlExt::getDimensions(url); }

void assertMainThread()
{
    Q_ASSERT_X(MainQueue::isMainThread(), "ImgTaskVM", "published fields change on the main thread");
}

} // namespace

std::shared_ptr<ImgTaskVM> ImgTaskVM::create(const Url& url)
{
    const QSize size = pixelSizeOf(url);
    return std::shared_ptr<ImgTaskVM>(new ImgTaskVM(url, size.width(), size.height()), MainThreadDeleter {});
}

ImgTaskVM::ImgTaskVM(const Url& url, int width, int height)
    : m_id(UIDKit::uuid20())
    , m_srcImgURL(url)
    , m_width(width)
    , m_height(height)
    , m_actionImgURL(url)
{
}

ImgTaskVM::~ImgTaskVM() = default;

Url ImgTaskVM::actionImgURL() const
{
    const std::lock_guard lock(m_actionImgURLMutex);
    return m_actionImgURL;
}

void ImgTaskVM::setActionImgURL(const Url& url)
{
    assertMainThread();
    const std::lock_guard lock(m_actionImgURLMutex);
    m_actionImgURL = url;
}

void ImgTaskVM::setResultImgURL(const std::optional<Url>& url)
{
    assertMainThread();
    if (m_resultImgURL == url)
        return;
    m_resultImgURL = url;
    emit resultImgURLChanged();
}

void ImgTaskVM::setState(ImgProcessState state)
{
    assertMainThread();
    if (m_state.exchange(state) != state)
        emit stateChanged();
}

void ImgTaskVM::setErrorMsg(const QString& msg)
{
    assertMainThread();
    if (m_errorMsg == msg)
        return;
    m_errorMsg = msg;
    emit errorMsgChanged();
}

void ImgTaskVM::setDimWarn(bool warn)
{
    assertMainThread();
    if (m_dimWarn.exchange(warn) != warn)
        emit dimWarnChanged();
}

void ImgTaskVM::updateState(
    ImgProcessState state, const std::optional<QString>& errorMsg, const std::optional<Url>& resultURL)
{
    MainQueue::async([row = weak_from_this(), state, errorMsg, resultURL] {
        const std::shared_ptr<ImgTaskVM> self = row.lock();
        if (!self)
            return;
        self->setState(state);
        if (errorMsg)
            self->setErrorMsg(*errorMsg);
        if (resultURL)
            self->setResultImgURL(*resultURL);
    });
}

void ImgTaskVM::openWithSystemApp()
{
    const std::optional<Url> outputFolder = GlobalViewModel::shared().outputFolder();
    if (!outputFolder) {
        UrlExt::useSystemAppOpen(m_srcImgURL);
        return;
    }
    const std::optional<Url> folder = BookmarkManager::shared().restoreURL(*outputFolder).first;
    if (!folder) {
        UrlExt::useSystemAppOpen(m_srcImgURL);
        return;
    }
    // The opener hands the file to another program at once, so the access
    // is needed only for that hand-over.
    const bool accessing = UrlExt::startAccessingSecurityScopedResource(*folder);
    UrlExt::useSystemAppOpen(m_resultImgURL.value_or(m_srcImgURL));
    if (accessing)
        UrlExt::stopAccessingSecurityScopedResource(*folder);
}

void ImgTaskVM::markRemoved()
{
    assertMainThread();
    m_removed = true;
}

size_t qHash(const ImgTaskVM& row, size_t seed) noexcept { return qHash(row.id(), seed); }
