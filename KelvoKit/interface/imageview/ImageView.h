// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include <QThreadPool>
#include <QWidget>

#include "foundation/url/Url.h"
#include "interface/theme/Color.h"
#include "interface/imageview/ViewImage.h"

// Shows a ViewImage. A picture is drawn by the content mode: at its own size,
// centred (natural, the default), stretched to the view, or scaled keeping
// its aspect ratio to fit inside or to fill it (the overflow cut off),
// centred; optionally mirrored. A symbol is drawn as large as it fits in the
// foreground colour, or the palette's text colour without one. Both are
// resolved at every paint, so a theme change shows at once. The empty
// picture draws nothing. Main thread.
class ImageView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageView)

public:
    enum class ContentMode { natural, stretch, fit, fill };

    // Files with more pixels than this are decoded on a worker.
    static constexpr qint64 syncDecodePixels = qint64(1) << 20;
    // Pictures decoded on a worker are scaled down to this longer side: a
    // view never needs more, and the full image is not kept.
    static constexpr int maxWorkerSide = 2048;

    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(ViewImage image, QWidget* parent = nullptr);
    // Cancels a decode in progress and waits for the worker to stop.
    ~ImageView() override;

    const ViewImage& image() const { return m_image; }
    void setImage(ViewImage image);
    // The picture of the file, as ViewImage::local gives it: a missing or
    // unreadable file shows the empty picture, and the pixel size is
    // recorded on the URL. Files up to syncDecodePixels are read at once;
    // larger ones on a worker while the view shows nothing. imageLoaded() is
    // emitted when the picture is in place either way; a later call or the
    // view's end drops a decode in progress.
    void setLocal(const std::optional<Url>& url);

    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);
    void setForegroundColor(std::optional<Color> color);

    // Resizable, aspect ratio kept to fit, framed size x size (w x h).
    ImageView* fitIcon(double size);
    ImageView* fitIcon(double w, double h);
    // Resizable, aspect ratio kept to fill; no frame of its own.
    ImageView* resizeFill();
    // Resizable (stretched), mirrored left to right / top to bottom.
    ImageView* flipH();
    ImageView* flipV();

    QSize sizeHint() const override;

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The state one decode shares with its worker.
    struct Decode {
        std::atomic<bool> cancelled { false };
    };

    void startDecode(const Url& url);
    void finishDecode(const std::shared_ptr<Decode>& decode, const ViewImage& image);
    QRectF pictureRect() const;

    ViewImage m_image;
    ContentMode m_mode = ContentMode::natural;
    bool m_mirrorH = false;
    bool m_mirrorV = false;
    std::optional<Color> m_foreground;
    std::shared_ptr<Decode> m_decode;
    QThreadPool m_decoder;
};
