// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/ImgTaskVM.h"

#include <QSize>

#include "foundation/identity/UIDKit.h"
#include "foundation/files/BookmarkManager.h"
#include "foundation/image/UrlImage.h"
#include "foundation/files/UrlOpening.h"
#include "foundation/files/UrlSandbox.h"

// Builds, resets and opens image rows. A new row gets its pixel size from the file first, then its
// id in the private constructor, where source and action file start out the same; reset later
// restores that start but keeps id, source and size.
ImgTaskVM ImgTaskVM::create(const Url& url)
{
    const QSize size = UrlExt::getDimensions(url);
    return ImgTaskVM(url, size.width(), size.height());
}

ImgTaskVM::ImgTaskVM(const Url& url, int width, int height)
    : m_id(UIDKit::uuid20())
    , m_srcImgURL(url)
    , m_width(width)
    , m_height(height)
    , m_actionImgURL(url)
{
}

void ImgTaskVM::reset()
{
    m_state = ImgProcessState::inited;
    m_actionImgURL = m_srcImgURL;
    m_resultImgURL.reset();
    m_errorMsg.clear();
    m_dimWarn = false;
}

void ImgTaskVM::openWithSystemApp(const std::optional<Url>& outputFolder) const
{
    if (!outputFolder) {
        UrlExt::useSystemAppOpen(m_srcImgURL);
        return;
    }
    // The folder is restored first because the result lies behind its access; without it only the
    // source is opened.
    const std::optional<Url> folder = BookmarkManager::shared().restoreURL(*outputFolder).first;
    if (!folder) {
        UrlExt::useSystemAppOpen(m_srcImgURL);
        return;
    }
    // The opener hands the file to another program at once, so the access
    // is needed only for that hand-over.
    const bool accessing = UrlExt::startAccessingSecurityScopedResource(*folder);
    UrlExt::useSystemAppOpen(m_resultImgURL.value_or(m_srcImgURL));
    // Access is stopped only if it was started here, which keeps the two calls paired.
    if (accessing)
        UrlExt::stopAccessingSecurityScopedResource(*folder);
}

// Hashes the id alone to agree with ==, as equal rows must have equal hashes.
size_t qHash(const ImgTaskVM& row, size_t seed) noexcept { return qHash(row.id(), seed); }
