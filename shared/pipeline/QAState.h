// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The run state of the Quick Action program: idle when a request arrives,
// processing once the user starts the run, finish when the host has accepted
// the completed request; interrupt when the user stops the run, after which
// later file requests give no file.
enum class QAState {
    idle,
    processing,
    interrupt,
    finish,
};
