// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "interface/imageview/ViewImage.h"

// A WebP picture of the library bundle on a promotion card, fitted to the
// view with its aspect ratio kept and its corners rounded (radius 8). It has
// no size of its own: the pictures of a row share the row's width, each as
// tall as its width asks. A click opens the picture's file with the
// desktop's viewer (the desktop-opener seam); a picture the bundle lacks
// shows the missing-picture symbol and a click on it does nothing. Main
// thread.
class EnlargableWebpImage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EnlargableWebpImage)

public:
    static constexpr double cornerRadius = 8;

    explicit EnlargableWebpImage(const QString& imgName, QWidget* parent = nullptr);
    ~EnlargableWebpImage() override;

    QString imgName() const { return m_imgName; }
    const ViewImage& image() const { return m_image; }
    // The rectangle the picture takes in the view.
    QRectF pictureRect() const;
    // The picture's height over its width; 1 for the symbol.
    double heightOverWidth() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_imgName;
    ViewImage m_image;
    bool m_pressed = false;
};
