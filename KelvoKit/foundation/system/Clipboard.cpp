// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipboard.h"

#include <mutex>

#include <QMimeData>

#include "foundation/system/SystemClipboard.h"

namespace
{

std::mutex g_mutex;

std::shared_ptr<Clipboard>& current()
{
    static std::shared_ptr<Clipboard> clipboard = std::make_shared<SystemClipboard>();
    return clipboard;
}

} // namespace

namespace Clipboards
{

std::shared_ptr<Clipboard> clipboard()
{
    std::lock_guard lock(g_mutex);
    return current();
}

std::shared_ptr<Clipboard> setClipboard(std::shared_ptr<Clipboard> clipboard)
{
    std::lock_guard lock(g_mutex);
    if (!clipboard)
        clipboard = std::make_shared<SystemClipboard>();
    std::swap(current(), clipboard);
    return clipboard;
}

std::unique_ptr<QMimeData> copy(const QMimeData& data)
{
    auto out = std::make_unique<QMimeData>();
    const QStringList formats = data.formats();
    for (const QString& format : formats)
        out->setData(format, data.data(format));
    if (data.hasImage())
        out->setImageData(data.imageData());
    return out;
}

} // namespace Clipboards
