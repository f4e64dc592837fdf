// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QImage>
#include <QString>
#include <QWidget>

class QMovie;

// Plays the main bundle's animated picture "<name>.gif" by itself, looping,
// scaled to fit the view with its aspect ratio kept. A missing picture
// prints "Cannot get image <name>" (DiagnosticPrint) and shows nothing.
// Main thread.
class GifImage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GifImage)

public:
    explicit GifImage(const QString& name, QWidget* parent = nullptr);
    ~GifImage() override;

    const QString& name() const { return m_name; }
    // Looks the picture of the name up again, as a view does when its
    // content is rebuilt: a found picture replaces the one playing; a
    // missing one prints the line again and leaves the view as it is.
    void setName(const QString& name);

    bool isPlaying() const;
    // The frame on show; a null image when nothing plays.
    QImage currentFrame() const;

    QSize sizeHint() const override;

signals:
    // A new frame is on show.
    void frameChanged(int frameNumber);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void play(const QString& path);

    QString m_name;
    std::unique_ptr<QMovie> m_movie;
};
