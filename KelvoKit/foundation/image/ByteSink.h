// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>

// Where an encoder puts its output as it makes it: called with each piece in
// order, on the encoder's calling thread. Returns false when the piece could
// not be taken (a full disk); the encoder then stops and fails.
using ByteSink = std::function<bool(const char* data, std::size_t size)>;
