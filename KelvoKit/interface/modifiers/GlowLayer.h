// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include <QImage>

#include "interface/theme/Color.h"
#include "interface/modifiers/HostSiblingLayer.h"

// The glow of ViewModifiers::glow: a widget's silhouette (its pixels' alpha
// as it draws, children included) blurred and tinted, drawn as three
// stacked shadows without offset. Shadows reach beyond the widget, so the
// glow is a HostSiblingLayer: it shows once the widget lies in a parent,
// follows it there and into other parents, and redraws when the host's
// drawing changes its silhouette. Main thread.
class GlowLayer final : public HostSiblingLayer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlowLayer)

public:
    struct Shadow {
        Color color;
        double blurRadius = 0;
        QPointF offset;
    };

    // Three shadows of the colour, each of blur radius radius / 3.
    static std::array<Shadow, 3> shadows(const Color& color, double radius);
    // The alpha of the image blurred by a Gaussian whose standard deviation
    // is the blur radius, on a canvas grown by margin(blurRadius) on every
    // side (three deviations and a pixel).
    static QImage blurredAlpha(const QImage& image, double blurRadius);
    static int margin(double blurRadius);

    GlowLayer(QWidget* host, const Color& color, double radius);

protected:
    void hostResized() override;
    void hostPainted() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleSilhouetteCheck();
    void checkSilhouette();

    std::array<Shadow, 3> m_shadows;
    QImage m_silhouette;
    QImage m_blurred;
    bool m_grabbing = false;
    bool m_checkPending = false;
};
