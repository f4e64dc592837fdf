// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "interface/imageview/ViewImage.h"

// One picture of the file-manager page: the main bundle's picture "<name>.png"
// as wide as the view is given and as tall as its aspect ratio asks (height
// for width), framed by a 2-pixel border in MColor::borderColor. A click
// opens the picture's file with its default application; without the file
// the click does nothing, and without a picture the view takes no room.
// Main thread.
class PrefFinderPicture final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrefFinderPicture)

public:
    static constexpr double borderWidth = 2;

    // baseName without its extension: "AP0".
    explicit PrefFinderPicture(const QString& baseName, QWidget* parent = nullptr);
    ~PrefFinderPicture() override;

    const QString& baseName() const { return m_baseName; }
    bool hasPicture() const { return !m_image.picture().isNull(); }
    // Opens the picture's file; what a click does.
    void openFile() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_baseName;
    ViewImage m_image;
};
