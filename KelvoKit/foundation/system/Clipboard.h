// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QMimeData;

// The seam to the desktop's clipboard. The production clipboard is the
// window system's; tests install a recording one. Main thread only.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    // A copy of what the clipboard holds; none when it holds nothing.
    virtual std::unique_ptr<QMimeData> contents() const = 0;
    // Replaces everything the clipboard holds with data.
    virtual void setContents(std::unique_ptr<QMimeData> data) = 0;
};

namespace Clipboards
{

// The installed clipboard; the window system's until one is installed.
std::shared_ptr<Clipboard> clipboard();
// Installs a clipboard (none restores the default) and returns the previous one.
std::shared_ptr<Clipboard> setClipboard(std::shared_ptr<Clipboard> clipboard);

// A copy of every format the data holds.
std::unique_ptr<QMimeData> copy(const QMimeData& data);

} // namespace Clipboards
