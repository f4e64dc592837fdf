// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The update check's texts, X(member) where the member name is the lookup key.
#define LUMVANE_UPDATE_TEXT_KEYS(X) \
    X(textUpdateAvailable)          \
    X(textUpdateAvailableDetail)    \
    X(textUpdateLater)              \
    X(textUpdateUpToDate)           \
    X(textUpdateUpToDateDetail)
