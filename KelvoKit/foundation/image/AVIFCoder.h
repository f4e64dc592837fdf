// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <opencv2/core.hpp>

#include <QByteArray>
#include <QString>

class Image;

// AVIF encoding and decoding with libavif.
//
// Encoding: an 8-bit 4:4:4 image (sRGB colour description, full range) with
// the rav1e encoder when libavif has it (otherwise libavif's own choice of
// encoder), two encoder threads, the colour quantizer 63 - trunc(quality x 63)
// as both minimum and maximum, lossless alpha, the encoder's default speed
// and no tiling.
class AVIFCoder final
{
public:
    struct Options {
        // 0 (smallest) to 1 (best); values outside are clamped.
        double encodeCompressionQuality = 1.0;
    };

    // The libavif encoder fields set for one quality.
    struct EncoderSettings {
        QString codec; // the AV1 encoder libavif runs
        int maxThreads = 2;
        int minQuantizer = 0;
        int maxQuantizer = 0;
        int minQuantizerAlpha = 0;
        int maxQuantizerAlpha = 0;
        int speed = -1; // the encoder's default
        int tileRowsLog2 = 0;
        int tileColsLog2 = 0;
        int depth = 8;
    };

    AVIFCoder() = delete;

    static EncoderSettings encoderSettings(double encodeCompressionQuality);

    // AVIF data of the image; none when the image has no pixels or encoding
    // fails. Grey images are encoded as RGB; RGBA keeps its alpha.
    static std::optional<QByteArray> encodedData(const Image& image, const Options& options);

    // The first image of AVIF data as RGB or RGBA, with its rotation and
    // mirroring applied; none when the data does not decode or the image has
    // more than maxPixels pixels.
    static std::optional<cv::Mat> decode(const QByteArray& data, qint64 maxPixels);
};
