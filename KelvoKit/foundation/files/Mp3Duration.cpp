// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Duration.h"

#include <algorithm>
#include <array>

#include <QByteArray>
#include <QIODevice>

namespace
{

// How far past the tags the first frame is looked for.
constexpr qint64 searchWindow = qint64(64) * 1024;

// Finds the first believable layer III frame header after a leading tag and derives the playing
// time from it. seconds() first bounds the audio with audioStart and audioEnd, then tries
// parseHeader at each byte of a limited window. A frame count inside the frame gives the time
// directly; without one, a second matching header must follow before the bit rate is applied to
// the remaining bytes.
struct Frame {
    bool mpeg1 = false;
    bool mono = false;
    int kbps = 0;
    int sampleRate = 0;
    int samplesPerFrame = 0;
    qint64 length = 0;
};

quint32 be32(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    // The cast to unsigned keeps bytes of 0x80 and above from being sign-extended into the higher
    // bits. The caller ensures that four bytes are there.
    for (qsizetype i = 0; i < 4; ++i)
        value = value << 8 | static_cast<quint8>(bytes[at + i]);
    return value;
}

std::optional<Frame> parseHeader(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return std::nullopt;
    const auto b1 = static_cast<quint8>(bytes[at + 1]);
    const auto b2 = static_cast<quint8>(bytes[at + 2]);
    const auto b3 = static_cast<quint8>(bytes[at + 3]);
    const int version = (b1 >> 3) & 3; // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
    const int layer = (b1 >> 1) & 3; // 1: layer III
    const int bitrateIndex = b2 >> 4;
    const int rateIndex = (b2 >> 2) & 3;
    // Eleven set bits mark a frame. Bit rate index 0 names no rate, so no length could be
    // computed; refusing 15 and rate index 3 also keeps the table lookups below in range.
    if (static_cast<quint8>(bytes[at]) != 0xFF || (b1 & 0xE0) != 0xE0 || version == 1 || layer != 1 || bitrateIndex == 0
        || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static constexpr std::array<int, 15> mpeg1Kbps { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
    static constexpr std::array<int, 15> mpeg2Kbps { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };
    static constexpr std::array<int, 3> mpeg1Rates { 44100, 48000, 32000 };
    Frame frame;
    frame.mpeg1 = version == 3;
    frame.mono = (b3 >> 6) == 3;
    frame.kbps = frame.mpeg1 ? mpeg1Kbps.at(bitrateIndex) : mpeg2Kbps.at(bitrateIndex);
    // The lower versions halve or quarter the MPEG 1 rate: 44100 becomes 22050 for MPEG 2 and
    // 11025 for MPEG 2.5.
    frame.sampleRate = mpeg1Rates.at(rateIndex) / (version == 3 ? 1 : version == 2 ? 2 : 4);
    frame.samplesPerFrame = frame.mpeg1 ? 1152 : 576;
    // In bytes, rounded down, plus one when the padding bit is set: at 128 kbps and 44100 Hz, 144
    // * 128000 / 44100 gives 417, or 418 padded.
    frame.length = qint64(frame.samplesPerFrame / 8) * frame.kbps * 1000 / frame.sampleRate + ((b2 >> 1) & 1);
    return frame;
}

// The frame count that a Xing/Info or VBRI header in the frame at `at` gives.
std::optional<quint32> frameCount(const QByteArray& bytes, qsizetype at, const Frame& frame)
{
    // The tag follows the 4 header bytes and the side information, whose size depends on version
    // and channels: 36 bytes into an MPEG 1 stereo frame.
    const qsizetype xing = at + 4 + (frame.mpeg1 ? (frame.mono ? 17 : 32) : (frame.mono ? 9 : 17));
    if (xing + 12 <= bytes.size()) {
        const QByteArray tag = bytes.mid(xing, 4);
        // The lowest flag bit tells whether the count is present; without it the next field is
        // something else.
        if ((tag == "Xing" || tag == "Info") && (be32(bytes, xing + 4) & 1U) != 0)
            return be32(bytes, xing + 8);
    }
    const qsizetype vbri = at + 36;
    if (vbri + 18 <= bytes.size() && bytes.mid(vbri, 4) == "VBRI")
        return be32(bytes, vbri + 14);
    return std::nullopt;
}

// Where the audio starts: after an ID3v2 tag when there is one.
qint64 audioStart(QIODevice& device)
{
    if (!device.seek(0))
        return 0;
    const QByteArray head = device.read(10);
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    qint64 size = 0;
    // Each size byte carries seven bits: 00 00 02 01 is 2 * 128 + 1 = 257, so the audio starts at
    // 267 without a footer.
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (static_cast<quint8>(head[i]) & 0x7F);
    const bool footer = (static_cast<quint8>(head[5]) & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

// Where the audio ends: before an ID3v1 tag when there is one.
qint64 audioEnd(QIODevice& device)
{
    const qint64 size = device.size();
    if (size >= 128 && device.seek(size - 128) && device.read(3) == "TAG")
        return size - 128;
    return size;
}

} // namespace

namespace Mp3Duration
{

std::optional<double> seconds(QIODevice& device)
{
    const qint64 start = audioStart(device);
    const qint64 end = audioEnd(device);
    // Both helpers move the device, so it is set back to the start of the audio here.
    if (start >= end || !device.seek(start))
        return std::nullopt;
    // Enough for the first frame found in the window and the header after it.
    const QByteArray bytes = device.read(searchWindow + 2048);
    for (qsizetype at = 0; at < std::min<qsizetype>(bytes.size(), searchWindow); ++at) {
        const auto frame = parseHeader(bytes, at);
        if (!frame)
            continue;
        // A count of zero is ignored and the bit rate is tried instead. 1000 frames of 1152
        // samples at 44100 Hz last about 26.1 seconds.
        if (const auto frames = frameCount(bytes, at, *frame); frames && *frames > 0)
            return double(*frames) * frame->samplesPerFrame / frame->sampleRate;
        const auto next = parseHeader(bytes, at + frame->length);
        // Stray bytes can look like a header; unless another with the same version and sample rate
        // follows, the search goes on one byte further. The bit rate may differ.
        if (!next || next->sampleRate != frame->sampleRate || next->mpeg1 != frame->mpeg1)
            continue;
        // Bytes to bits over bits per second: 1,600,000 bytes at 128 kbps last 100 seconds.
        return double(end - start - at) * 8.0 / (frame->kbps * 1000.0);
    }
    return std::nullopt;
}

} // namespace Mp3Duration
