// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the committed seed corpora of the fuzz targets into the folder given
// (tests/fuzz/corpus): small valid files of every kind, made by the
// program's own encoders and the test models, and the hostile files of the
// faults mended so far. Run by hand after a change to what the seeds should
// hold: `build/asan/bin/fuzz_seed_writer tests/fuzz/corpus`.
#include <cstdio>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "download/ZipKit.h"
#include "foundation/image/AVIFCoder.h"
#include "foundation/image/Image.h"
#include "foundation/image/ImageIO.h"
#include "foundation/image/WebPWriter.h"
#include "support/HostileFiles.h"
#include "support/ImageCompare.h"
#include "support/TestModels.h"
#include "support/ZipBuilder.h"

using namespace HostileFiles;

namespace
{

// Builds each seed in memory and stores it under the corpus folder, in one subfolder per fuzz
// target. main sets this absolute path first, then runs the image, media, model and archive steps,
// which hand their bytes to put. put is the single place that writes seeds and ends the program on
// the first failure, so the steps pass an empty array for anything they could not make. Existing
// seeds of the same name are overwritten, but no step deletes one that is no longer produced.
QString g_root;

void put(const char* target, const QString& name, const QByteArray& data)
{
    const QString folder = g_root + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    // Empty data counts as a failure: encoders that return nothing and files that could not be
    // read arrive here as an empty array, and an empty seed would hide that.
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, qPrintable(name));
        std::exit(1);
    }
}

// Takes the length from size(), since model bytes may contain zeros that would end a C string.
QByteArray fromStd(const std::string& bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }

// Big-endian bytes of the low count bytes of value, as AIFF, FLAC and MPEG-4 store numbers:
// be(600, 4) gives 00 00 02 58. Higher bits are dropped, and count must not exceed 8, the width of
// quint64.
QByteArray be(quint64 value, int count)
{
    QByteArray out;
    for (int i = count - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
    return out;
}

void imageSeeds()
{
    // Three and four channels, so each format is seeded from a picture without alpha and from one
    // with a fourth channel.
    for (const int channels : { 3, 4 }) {
        const Image image(TestImages::gradient(16, 12, channels));
        const QString suffix = QString::number(channels);
        for (const auto& [extension, type] : { std::pair { "png", ImageFileType::png },
                 std::pair { "jpg", ImageFileType::jpeg },
                 std::pair { "tiff", ImageFileType::tiff },
                 std::pair { "bmp", ImageFileType::bmp },
                 std::pair { "gif", ImageFileType::gif } }) {
            put("image_read",
                QStringLiteral("gradient%1.").arg(suffix) + QLatin1String(extension),
                ImageIO::encode(image, type, 0.9).value_or(QByteArray()));
        }
        put("image_read", QStringLiteral("gradient%1.webp").arg(suffix), WebPWriter::webpData(image, 0, 80.0F));
        put("image_read",
            QStringLiteral("gradient%1.avif").arg(suffix),
            AVIFCoder::encodedData(image, { 0.5 }).value_or(QByteArray()));
    }
    // Encoded by OpenCV directly from 16-bit samples, to give the reader a valid PNG deeper than
    // the 8 bits a decoded image must have.
    std::vector<uchar> wide;
    cv::imencode(".png", cv::Mat(6, 8, CV_16UC4, cv::Scalar(65535, 1000, 0, 40000)), wide);
    put("image_read",
        QStringLiteral("wide16.png"),
        QByteArray(reinterpret_cast<const char*>(wide.data()), qsizetype(wide.size())));
    put("image_read", QStringLiteral("grey8.tiff"), tiffImage(8, 8, {}));
    // Faults mended: a second, small size tag; 16-bit samples over the budget.
    put("image_read",
        QStringLiteral("fault-tiff-second-size-tag.tiff"),
        tiffImage(16, 16, { { 256, 4, 20000 }, { 257, 4, 20000 } }));
    // Only the declared size matters: 16384 x 16384 pixels of four 16-bit samples come to 2 GiB,
    // twice what the same picture takes at 8 bits.
    put("image_read", QStringLiteral("fault-png-rgba16-16384.png"), pngHeader(16384, 16384, 16, 6));
    // 16384 x 12000 x 3 samples are 589,824,000 bytes at 8 bits but 1,179,648,000 at 16, so a
    // budget counted in 8-bit samples would miss half.
    put("image_read", QStringLiteral("fault-tiff-rgb16-over-budget.tiff"), tiffImage(16384, 12000, {}, 16, 3));
}

// An AIFF file with a stereo, 16-bit COMM chunk and no sound samples. The sample rate is an 80-bit
// float passed as raw exponent and mantissa, which lets a caller state rates that no encoder would
// write.
QByteArray aiff(quint32 frames, quint16 exponentField, quint64 mantissa)
{
    // The fields add up to 18 bytes: channels 2, frames 4, sample size 2, rate 10. The length is
    // even, so no pad byte is needed after the chunk.
    const QByteArray comm = be(2, 2) + be(frames, 4) + be(16, 2) + be(exponentField, 2) + be(mantissa, 8);
    const QByteArray body
        = QByteArray("AIFF") + "COMM" + be(quint64(comm.size()), 4) + comm + "SSND" + be(8, 4) + QByteArray(8, '\0');
    // The FORM size counts everything after itself, starting with the "AIFF" type, and so leaves
    // out the 8 bytes of its own header.
    return QByteArray("FORM") + be(quint64(body.size()), 4) + body;
}

void mediaSeeds()
{
    // PCM, one channel, 8000 Hz, 16000 bytes a second, 2 bytes a frame, 16 bits. These must agree
    // with each other: the 64 data bytes below last 64 / 16000 = 0.004 s.
    const QByteArray fmt = le16(1) + le16(1) + le32(8000) + le32(16000) + le16(2) + le16(16);
    const QByteArray wavBody
        = QByteArray("WAVE") + "fmt " + le32(quint32(fmt.size())) + fmt + "data" + le32(64) + QByteArray(64, '\x10');
    put("media_duration", QStringLiteral("pcm.wav"), QByteArray("RIFF") + le32(quint32(wavBody.size())) + wavBody);
    // 44100 Hz: exponent 16383 + 15, mantissa 44100 << 48.
    put("media_duration", QStringLiteral("sound.aiff"), aiff(22050, 16383 + 15, quint64(44100) << 48));
    // The packed STREAMINFO field, from the top: 20 bits of sample rate, 3 of channels less one, 5
    // of bits per sample less one, 36 of total samples. Here that is 48000 Hz, stereo, 16 bits and
    // 96000 samples, so 2 s.
    const quint64 packed = quint64(48000) << 44 | quint64(1) << 41 | quint64(15) << 36 | 96000;
    const QByteArray info = be(4096, 2) + be(4096, 2) + be(0, 3) + be(0, 3) + be(packed, 8) + QByteArray(16, '\0');
    // 0x80 marks the last metadata block and type 0, STREAMINFO; its length follows in three bytes
    // and must be the 34 bytes of info.
    put("media_duration",
        QStringLiteral("sound.flac"),
        QByteArray("fLaC") + char(0x80) + be(quint64(info.size()), 3) + info + QByteArray(16, '\x55'));
    const auto box = [](const char* type, const QByteArray& data) -> QByteArray {
        // A box size includes its own 8-byte header, hence the + 8.
        return be(quint64(data.size() + 8), 4) + type + data;
    };
    // Version 0 layout, where times are 4 bytes wide: 1500 units at 600 a second last 2.5 s. The
    // 80 zero bytes fill the box data to its 100 bytes.
    const QByteArray mvhd = QByteArray(4, '\0') + be(0, 4) + be(0, 4) + be(600, 4) + be(1500, 4) + QByteArray(80, '\0');
    // moov comes after mdat, so a reader has to step over the media data to find the duration.
    put("media_duration",
        QStringLiteral("clip.m4a"),
        box("ftyp", QByteArray("M4A ") + be(0, 4)) + box("mdat", QByteArray(32, '\x33'))
            + box("moov", box("mvhd", mvhd)));
    // An ID3 tag whose size byte 0x0a covers the 10 zeros after the header. Lengths are given
    // explicitly because the literals contain zero bytes.
    QByteArray mp3 = QByteArray("ID3\x04\x00\x00\x00\x00\x00\x0a", 10) + QByteArray(10, '\0');
    // Each frame is 128 kbit/s at 44100 Hz: 144 * 128000 / 44100 rounds down to 417 bytes, the 4
    // of the header and 413 of filler. The next header must start exactly there.
    for (int i = 0; i < 4; ++i)
        mp3 += QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(413, char(i % 2 ? 0x11 : 0x22));
    put("media_duration", QStringLiteral("cbr.mp3"), mp3);
    // Fault mended: a rate of 2^-1070 Hz gave an infinite duration.
    put("media_duration",
        QStringLiteral("fault-aiff-tiny-rate.aiff"),
        aiff(0xFFFFFFFF, 16383 - 1070, quint64(1) << 63));
}

void modelSeeds()
{
    for (const char* name : { "engine_shuffle",
             "engine_fallback",
             "size_probe",
             "colorizer",
             "mask_fixed",
             "pen_fixed_128",
             "legacy_inputs",
             "sr_free_x4" }) {
        QFile model(TestModels::path(QLatin1String(name) + QStringLiteral(".mlmodel")));
        // A fixture that cannot be opened becomes an empty array, on which put stops the program.
        const QByteArray bytes = model.open(QIODevice::ReadOnly) ? model.readAll() : QByteArray();
        // The same bytes seed two targets, since the plan builder also starts by reading and
        // lowering a model file.
        put("onnx_graph", QLatin1String(name) + QStringLiteral(".onnx"), bytes);
        put("dnnl_plan", QLatin1String(name) + QStringLiteral(".onnx"), bytes);
    }
    // Faults mended: sizes that overflow what is computed from them.
    constexpr std::int64_t huge = 0x7FFFFFFF;
    // 3 x 3 x 3 x 3 = 81 weights, matching the declared shape, so in the rows that use it the
    // oversized attribute is the odd part.
    const std::string conv3x3 = floats("W", { 3, 3, 3, 3 }, std::vector<float>(81, 0.125F));
    const std::pair<const char*, std::string> faults[] = {
        { "mul-by-2^93-values", model(node("Mul", { "input", "W" }, {}), floats("W", { huge, huge, huge }, {})) },
        { "convtranspose-group-2^40",
            model(node("ConvTranspose", { "input", "W" }, intAttribute("group", std::int64_t(1) << 40)),
                floats("W", { 3, huge, 2, 2 }, {})) },
        { "conv-stride-2^31",
            model(
                node(
                    "Conv", { "input", "W" }, ints("strides", { huge, 1 }) + stringAttribute("auto_pad", "SAME_UPPER")),
                conv3x3) },
        { "convtranspose-stride-2^30",
            model(node("ConvTranspose", { "input", "W" }, ints("strides", { 1 << 30, 1 << 30 })), conv3x3) },
        { "conv-pads-2^31", model(node("Conv", { "input", "W" }, ints("pads", { huge, 0, huge, 0 })), conv3x3) },
        { "conv-dilation-2^30", model(node("Conv", { "input", "W" }, ints("dilations", { 1 << 30, 1 })), conv3x3) },
        { "depthtospace-block-2^16", model(node("DepthToSpace", { "input" }, intAttribute("blocksize", 1 << 16)), {}) },
        { "resize-factor-1e10",
            model(node("Resize", { "input", "", "S" }, stringAttribute("mode", "nearest")),
                floats("S", { 4 }, { 1.0F, 1.0F, 1.0e10F, 1.0F })) },
    };
    // The name becomes part of the file name, so it must be unique in the table or a later row
    // overwrites an earlier one.
    for (const auto& [name, file] : faults) {
        put("onnx_graph", QStringLiteral("fault-%1.onnx").arg(QLatin1String(name)), fromStd(file));
        put("dnnl_plan", QStringLiteral("fault-%1.onnx").arg(QLatin1String(name)), fromStd(file));
    }
}

void archiveSeeds(const QString& scratch)
{
    // Goes through a file because ZipBuilder writes to a path. The old scratch file is removed
    // first, so an archive that fails to appear reads as empty instead of as the previous one.
    const auto written = [&scratch](const ZipBuilder& builder) {
        QFile::remove(scratch);
        builder.write(scratch);
        QFile file(scratch);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    put("zip_unpack",
        QStringLiteral("model.zip"),
        written(ZipBuilder()
                    .file(QStringLiteral("model.mlmodel"), QByteArray(300, 'm'))
                    .folder(QStringLiteral("sub/"))
                    .file(QStringLiteral("sub/notes.txt"), "notes", true)
                    .symlink(QStringLiteral("latest"), "sub/notes.txt")));
    put("zip_unpack",
        QStringLiteral("climbing.zip"),
        written(ZipBuilder().file(QStringLiteral("a.txt"), "a").file(QStringLiteral("../outside.txt"), "x")));
    // Faults mended: more entries, or more declared bytes, than a model archive holds.
    ZipBuilder many;
    // The <= makes one entry more than the limit. The 1001 in the seed's name is fixed text and
    // has to be changed by hand if maxEntryCount changes.
    for (int i = 0; i <= ZipKit::maxEntryCount; ++i)
        many.file(QString::number(i), "x", true);
    put("zip_unpack", QStringLiteral("fault-1001-entries.zip"), written(many));
    ZipBuilder big;
    for (int i = 0; i < 4; ++i)
        big.file(QStringLiteral("w%1").arg(i), QByteArray(4096, 'w'));
    QByteArray bytes = written(big);
    // The uncompressed size sits 22 bytes into a local header and 24 into a central directory
    // entry. Both copies are patched, so they still agree with each other.
    for (const auto& [signature, offset] :
        { std::pair { QByteArray("PK\x03\x04", 4), 22 }, std::pair { QByteArray("PK\x01\x02", 4), 24 } }) {
        // Four bytes replace four, so every offset in the archive stays valid. The little-endian
        // value is 0xF0000000, 3.75 GiB, and four entries declare 15 GiB while holding 4096 bytes
        // each.
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4))
            bytes.replace(at + offset, 4, QByteArray("\x00\x00\x00\xF0", 4));
    }
    put("zip_unpack", QStringLiteral("fault-declares-15-GiB.zip"), bytes);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    g_root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    imageSeeds();
    mediaSeeds();
    modelSeeds();
    // The process id keeps two runs at the same time from sharing a scratch file. The removal
    // below must build the same name.
    archiveSeeds(QDir::temp().filePath(QStringLiteral("fuzz-seed-%1.zip").arg(QCoreApplication::applicationPid())));
    QFile::remove(QDir::temp().filePath(QStringLiteral("fuzz-seed-%1.zip").arg(QCoreApplication::applicationPid())));
    std::printf("seeds written to %s\n", qPrintable(g_root));
    return 0;
}
