// SPDX-License-Identifier: GPL-3.0-or-later
#include "GifImage.h"

#include <QMovie>
#include <QPainter>

#include "foundation/system/DiagnosticPrint.h"
#include "foundation/system/Bundle.h"

// Shows an animated GIF in a widget: setName() finds the file, play() swaps in a new QMovie for
// it, and each frame change schedules a repaint that draws the movie's current frame.
GifImage::GifImage(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setName(name);
}

// Defined here because the header only forward-declares QMovie, and destroying the unique_ptr
// needs the full type.
GifImage::~GifImage() = default;

void GifImage::setName(const QString& name)
{
    // Stored before the lookup, so after a failed one name() is the new name while the old movie
    // plays on.
    m_name = name;
    const std::optional<Url> url = Bundle::main().url(name, QStringLiteral("gif"));
    if (!url) {
        DiagnosticPrint::line(QStringLiteral("Cannot get image ") + name);
        return;
    }
    play(url->path());
}

void GifImage::play(const QString& path)
{
    auto movie = std::make_unique<QMovie>(path);
    movie->setCacheMode(QMovie::CacheAll);
    connect(movie.get(), &QMovie::frameChanged, this, [this](int frameNumber) {
        update();
        emit frameChanged(frameNumber);
    });
    // Destroys the previous movie and its connection with it.
    m_movie = std::move(movie);
    m_movie->start();
    updateGeometry();
    update();
}

bool GifImage::isPlaying() const { return m_movie && m_movie->state() == QMovie::Running; }

QImage GifImage::currentFrame() const { return m_movie ? m_movie->currentImage() : QImage(); }

QSize GifImage::sizeHint() const
{
    const QImage frame = currentFrame();
    return frame.isNull() ? QSize(0, 0) : frame.size();
}

void GifImage::paintEvent(QPaintEvent*)
{
    const QImage frame = currentFrame();
    if (frame.isNull())
        return;
    QSizeF size = frame.size();
    // A 100x50 frame in a 200x200 view becomes 200x100, placed 50 down.
    size.scale(QSizeF(rect().size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, frame);
}
