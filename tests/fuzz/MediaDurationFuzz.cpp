// SPDX-License-Identifier: GPL-3.0-or-later
// The media header readers (WAV, AIFF, FLAC, MPEG-4, MP3): a duration is a
// finite number of seconds or none.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <QBuffer>
#include <QByteArray>

#include "foundation/files/MediaDuration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QBuffer device;
    device.setData(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    device.open(QIODevice::ReadOnly);
    const std::optional<double> seconds = MediaDuration::seconds(device);
    if (seconds && !(std::isfinite(*seconds) && *seconds >= 0.0))
        std::abort();
    return 0;
}
