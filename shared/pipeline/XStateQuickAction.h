// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The state of the Quick Action program's input: loadingDetails until the
// input files are loaded, then inited; the later states belong to its window.
enum class XStateQuickAction {
    loadingDetails,
    inited,
    processing,
    finished,
    error,
};
