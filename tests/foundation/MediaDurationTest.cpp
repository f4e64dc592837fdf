// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <thread>

#include "foundation/system/MainQueue.h"
#include "foundation/files/MediaDuration.h"
#include "foundation/files/UrlMedia.h"
#include "support/SandboxTest.h"

namespace
{

// Writes the lowest byte first, as RIFF files need: le(8000, 2) gives 40 1F in hex. Bits beyond
// the given number of bytes are dropped.
QByteArray le(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

// Writes the highest byte first, for the AIFF, FLAC and MP4 builders: be(8000, 2) gives 1F 40 in
// hex.
QByteArray be(quint64 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

// The size field holds the unpadded length, and odd data gets one zero byte behind it. Seven bytes
// thus have size 7 and take 16 bytes with the header, and a reader that ignored the padding would
// miss the next chunk.
QByteArray riffChunk(const char* id, const QByteArray& data)
{
    return QByteArray(id, 4) + le(quint64(data.size()), 4) + data + QByteArray(data.size() % 2, '\0');
}

// Builds a mono 16-bit layout, whatever the format number says. Without a fact chunk, fmt ends at
// byte 36, the odd-sized LIST chunk takes 16 more and the sound data starts at byte 60. The tests
// cut files at these offsets, so changing the chunks means changing them too.
QByteArray wav(quint32 format, quint32 rate, quint32 byteRate, qsizetype dataBytes, std::optional<quint32> fact)
{
    QByteArray body = QByteArray("WAVE")
        + riffChunk("fmt ", le(format, 2) + le(1, 2) + le(rate, 4) + le(byteRate, 4) + le(2, 2) + le(16, 2));
    if (fact)
        body += riffChunk("fact", le(*fact, 4));
    body += riffChunk("LIST", QByteArray(7, 'i')) + riffChunk("data", QByteArray(dataBytes, '\x10'));
    return QByteArray("RIFF") + le(quint64(body.size()), 4) + body;
}

// An AIFF whose rate is the 80-bit extended float of the given exponent
// field and mantissa.
QByteArray aiffWithRateBits(quint32 frames, quint16 exponentField, quint64 mantissa)
{
    // Sign and exponent take two bytes and the mantissa eight, which makes the 10-byte rate field
    // at the end of COMM.
    const QByteArray extended = be(exponentField, 2) + be(mantissa, 8);
    const QByteArray comm = be(2, 2) + be(frames, 4) + be(16, 2) + extended;
    const QByteArray body
        = QByteArray("AIFF") + "COMM" + be(quint64(comm.size()), 4) + comm + "SSND" + be(8, 4) + QByteArray(8, '\0');
    return QByteArray("FORM") + be(quint64(body.size()), 4) + body;
}

// Finds the highest set bit of the rate and shifts it to bit 63, where the extended float keeps
// its explicit leading one. For 44100 that is bit 15, so the exponent field is 16398 and the shift
// is 48. The rate must not be 0, because the loop would then find no bit to stop at.
QByteArray aiff(quint32 frames, quint32 rate)
{
    int exponent = 31;
    while (((rate >> exponent) & 1U) == 0)
        --exponent;
    return aiffWithRateBits(frames, quint16(16383 + exponent), quint64(rate) << (63 - exponent));
}

QByteArray flac(quint32 rate, quint64 samples)
{
    // Packs 20 bits of rate, 3 of channels less one, 5 of sample size less one and 36 of sample
    // count into 64. The values 1 and 15 mean stereo and 16 bits. A count over 36 bits would spill
    // into the sample size.
    const quint64 packed = quint64(rate) << 44 | quint64(1) << 41 | quint64(15) << 36 | samples;
    const QByteArray info = be(4096, 2) + be(4096, 2) + be(0, 3) + be(0, 3) + be(packed, 8) + QByteArray(16, '\0');
    // The top bit of 0x80 marks STREAMINFO as the last metadata block, with type 0 in the other
    // bits. The filler behind it stands in the place of the audio frames.
    return QByteArray("fLaC") + char(0x80) + be(quint64(info.size()), 3) + info + QByteArray(64, '\x55');
}

// The size counts the 8 header bytes as well, unlike the chunk sizes of RIFF and AIFF.
QByteArray box(const char* type, const QByteArray& data) { return be(quint64(data.size() + 8), 4) + type + data; }

QByteArray mp4(bool wide, quint32 timescale, quint64 duration)
{
    // Version and flags, creation and modification times, time scale, duration.
    const int timeBytes = wide ? 8 : 4;
    // Version 1 widens the two times and the duration to 8 bytes, while the time scale keeps 4. A
    // reader that took the wrong version would look for the scale in the wrong place.
    const QByteArray mvhd = QByteArray(1, char(wide ? 1 : 0)) + QByteArray(3, '\0') + be(0, timeBytes)
        + be(0, timeBytes) + be(timescale, 4) + be(duration, timeBytes) + QByteArray(80, '\0');
    // The header sits at the end, after the media data and behind a udta box, so a reader has to
    // step over boxes to reach it.
    return box("ftyp", QByteArray("M4A ") + be(0, 4)) + box("mdat", QByteArray(300, '\x33'))
        + box("moov", box("udta", QByteArray(12, '\0')) + box("mvhd", mvhd));
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo: 417-byte frames.
const QByteArray mpeg1Header("\xFF\xFB\x90\x00", 4);
// MPEG-2 layer III, 64 kbit/s, 22.05 kHz, stereo: 208-byte frames.
const QByteArray mpeg2Header("\xFF\xF3\x80\x00", 4);

// The length includes the 4 header bytes and must be at least that. The header has to announce the
// same length, or the next frame will not be found where it is expected.
QByteArray frames(const QByteArray& header, qsizetype length, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += header + QByteArray(length - 4, char(i % 2 ? 0x11 : 0x22));
    return out;
}

QByteArray id3v2(qsizetype size)
{
    // The size in four 7-bit groups.
    QByteArray syncsafe;
    // Each byte carries 7 bits, highest group first: 100 becomes 0, 0, 0, 100. The stored size
    // leaves out the 10 header bytes.
    for (int shift = 21; shift >= 0; shift -= 7)
        syncsafe += char((size >> shift) & 0x7F);
    return QByteArray("ID3\x04\x00\x00", 6) + syncsafe + QByteArray(size, '\0');
}

// The Xing mark stands after the 4-byte header and 32 bytes of side information, as in a stereo
// MPEG-1 frame. The flag value 1 announces that a frame count follows, and zeros fill the frame up
// to the 417 bytes its header promises.
QByteArray xingFrame(quint32 frameCount)
{
    QByteArray frame = mpeg1Header + QByteArray(32, '\0') + "Xing" + be(1, 4) + be(frameCount, 4);
    return frame + QByteArray(417 - frame.size(), '\0');
}

} // namespace

class MediaDurationTest : public SandboxTest
{
};

TEST_F(MediaDurationTest, HeadersOfEachFormatGiveTheDuration)
{
    struct Case {
        const char* name;
        QByteArray data;
        double seconds;
    };
    // In cut.wav half of the announced 16000 bytes are left, so 8000 at 16000 a second give 0.5.
    // For adpcm.wav the fact chunk decides: 4000 samples at 8000 Hz are 0.5 s, where the byte rate
    // would give 0.25. The tags around tagged.mp3 must not count, leaving 41700 bytes at 128
    // kbit/s, about 2.6 s. In vbr.mp3 the stated 1000 frames of 1152 samples count, not the few
    // that are present.
    const Case cases[] = {
        { "pcm.wav", wav(1, 8000, 16000, 16000, std::nullopt), 1.0 },
        { "cut.wav", wav(1, 8000, 16000, 16000, std::nullopt).left(60 + 8000), 0.5 },
        { "adpcm.wav", wav(2, 8000, 4000, 1000, 4000), 0.5 },
        { "sound.aiff", aiff(22050, 44100), 0.5 },
        { "odd-rate.aif", aiff(8000, 11025), 8000.0 / 11025.0 },
        { "sound.flac", flac(48000, 96000), 2.0 },
        { "tagged.flac", id3v2(40) + flac(44100, 441000), 10.0 },
        { "clip.m4a", mp4(false, 600, 1500), 2.5 },
        { "clip.mov", mp4(true, 1000, 3000), 3.0 },
        { "cbr.mp3", frames(mpeg1Header, 417, 100), 41700 * 8 / 128000.0 },
        { "tagged.mp3",
            id3v2(100) + frames(mpeg1Header, 417, 100) + "TAG" + QByteArray(125, ' '),
            41700 * 8 / 128000.0 },
        { "mpeg2.mp3", QByteArray(30, '\0') + frames(mpeg2Header, 208, 50), 208 * 50 * 8 / 64000.0 },
        { "vbr.mp3", xingFrame(1000) + frames(mpeg1Header, 417, 3), 1000 * 1152 / 44100.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Url url = Url::fileURLWithPath(m_sandbox.writeFile(QString::fromLatin1(c.name), c.data));
        EXPECT_DOUBLE_EQ(UrlExt::getAudioDurationSecondsSync(url), c.seconds);
    }
}

TEST_F(MediaDurationTest, AnythingElseHasNoDuration)
{
    struct Case {
        const char* name;
        QByteArray data;
    };
    // These files are cut short, carry impossible values or only resemble sound. The cut at byte
    // 36 ends right after the fmt chunk, so no data chunk follows. A duration of all ones in the
    // 32-bit field means unknown. One MPEG frame without a second to confirm it is not enough, and
    // a run of FF bytes forms no valid header.
    const Case cases[] = {
        { "notes.mp3", "just some text, not a sound at all\n" },
        { "empty.wav", "" },
        { "no-data.wav", wav(1, 8000, 16000, 0, std::nullopt).left(36) },
        { "zero-rate.wav", wav(1, 0, 0, 100, std::nullopt) },
        { "unknown.m4a", mp4(false, 600, 0xFFFFFFFF) },
        // 2^-1070 Hz: the frames over that rate are more than a double holds.
        { "tiny-rate.aiff", aiffWithRateBits(0xFFFFFFFF, 16383 - 1070, quint64(1) << 63) },
        { "lonely-frame.mp3", frames(mpeg1Header, 417, 1) },
        { "noise.bin", QByteArray(5000, '\xFF') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_sandbox.writeFile(QString::fromLatin1(c.name), c.data);
        EXPECT_EQ(MediaDuration::seconds(path), std::nullopt);
        // The synchronous form turns the missing value into 0.0, so its callers cannot tell an
        // unreadable file from an empty one.
        EXPECT_EQ(UrlExt::getAudioDurationSecondsSync(Url::fileURLWithPath(path)), 0.0);
    }
    // A folder with a sound's name and a path that does not exist must both end as no duration.
    m_sandbox.makeDir(QStringLiteral("folder.wav"));
    EXPECT_EQ(MediaDuration::seconds(m_sandbox.path(QStringLiteral("folder.wav"))), std::nullopt);
    EXPECT_EQ(MediaDuration::seconds(m_sandbox.path(QStringLiteral("missing.wav"))), std::nullopt);
}

TEST_F(MediaDurationTest, AsynchronousDurationArrivesOnceOnTheMainThread)
{
    const Url sound = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("a.wav"), wav(1, 8000, 16000, 8000, {})));
    const Url text = Url::fileURLWithPath(m_sandbox.writeFile(QStringLiteral("a.txt"), "text"));
    QList<double> results;
    bool allOnMain = true;
    // The list and the flag have no lock, which holds only as long as each answer arrives on the
    // main thread, the very thing recorded here.
    const auto record = [&](double seconds) {
        allOnMain = allOnMain && MainQueue::isMainThread();
        results.append(seconds);
    };
    // Asked from another thread as well: the answer still comes on the main thread.
    std::thread asker([&] { UrlExt::getAudioDurationSeconds(text, record); });
    asker.join();
    UrlExt::getAudioDurationSeconds(sound, record);
    // Not even the request made on the main thread is answered within the call.
    EXPECT_TRUE(results.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return results.size() == 2; }));
    // Nothing more is queued behind them.
    bool drained = false;
    // This marker goes to the main queue after both answers, so a duplicate queued before it would
    // have arrived by the time it runs.
    MainQueue::async([&] { drained = true; });
    ASSERT_TRUE(waitUntil([&] { return drained; }));
    EXPECT_EQ(results.size(), 2);
    EXPECT_TRUE(allOnMain);
    // The asynchronous form reports failure as -1, not as 0.0. The other answer is 8000 bytes at
    // 16000 a second, and contains() leaves open which of the two comes first.
    EXPECT_TRUE(results.contains(-1.0));
    EXPECT_TRUE(results.contains(0.5));
}
