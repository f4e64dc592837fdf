// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "foundation/image/PhotoItemProvider.h"

// One photo the user picked.
struct PhotoPickResult {
    std::shared_ptr<PhotoItemProvider> itemProvider;
};
