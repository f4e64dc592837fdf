// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "foundation/system/Clipboard.h"

// The window system's clipboard (QClipboard). Without a GUI application it
// holds nothing and ignores writes.
class SystemClipboard final : public Clipboard
{
public:
    std::unique_ptr<QMimeData> contents() const override;
    void setContents(std::unique_ptr<QMimeData> data) override;
};
