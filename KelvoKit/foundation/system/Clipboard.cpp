// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipboard.h"

#include <QMimeData>

#include "foundation/system/SeamSlot.h"
#include "foundation/system/SystemClipboard.h"

namespace Clipboards
{

using Slot = SeamSlot<Clipboard, SystemClipboard>;

// Reads and replaces the process's clipboard through one shared SeamSlot, and copies MIME data
// format by format into a new object that the caller owns.
Slot::Pointer clipboard() { return Slot::get(); }

Slot::Pointer setClipboard(Slot::Pointer clipboard) { return Slot::set(std::move(clipboard)); }

std::unique_ptr<QMimeData> copy(const QMimeData& data)
{
    auto out = std::make_unique<QMimeData>();
    const QStringList formats = data.formats();
    for (const QString& format : formats)
        out->setData(format, data.data(format));
    // The byte loop cannot carry an image held in memory as a QImage, so it is passed on as a
    // variant.
    if (data.hasImage())
        out->setImageData(data.imageData());
    return out;
}

} // namespace Clipboards
