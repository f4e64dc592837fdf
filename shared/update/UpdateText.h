// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "update/UpdateTextKeys.h"

// The texts of the update check, from the application's string tables like
// AppText. Each member is looked up once, on its first read from any thread,
// under its own name; a key the table lacks reads as the key.
class UpdateText final
{
public:
    UpdateText() = delete;

#define LUMVANE_UPDATE_TEXT_DECLARE(name) static const QString& name();
    LUMVANE_UPDATE_TEXT_KEYS(LUMVANE_UPDATE_TEXT_DECLARE)
#undef LUMVANE_UPDATE_TEXT_DECLARE
};
