// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlowLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>
#include <QTimer>

namespace
{

// A plane of floats, row by row.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    // Starts at zero, so the margin blurredAlpha() leaves around the copied picture is
    // transparent.
    Plane(int w, int h)
        : width(w)
        , height(h)
        , values(std::size_t(w) * std::size_t(h), 0.0F)
    {
    }
    float& at(int x, int y) { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    float at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The weights of a Gaussian of that deviation over three deviations each side.
std::vector<float> gaussianKernel(double sigma)
{
    // A sigma of 2 gives a reach of 6 and so 13 weights. Sigma must be above zero, as the exponent
    // divides by its square; blurredAlpha() calls this only for a positive radius.
    const int reach = int(std::ceil(3.0 * sigma));
    std::vector<float> kernel;
    kernel.reserve(std::size_t(reach) * 2 + 1);
    double sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        const double value = std::exp(-(i * i) / (2.0 * sigma * sigma));
        kernel.push_back(float(value));
        sum += value;
    }
    // The sampled, cut-off curve does not add up to one. Dividing by the sum makes it do so, which
    // keeps the inside of a large opaque area at 255 after the blur.
    for (float& value : kernel)
        value = float(value / sum);
    return kernel;
}

// One pass of the separable blur; outside the plane counts as zero.
Plane blurPass(const Plane& plane, const std::vector<float>& kernel, bool horizontal)
{
    // The kernel has an odd length, so the integer division gives its reach back: 13 weights,
    // reach 6.
    const int reach = int(kernel.size() / 2);
    Plane out(plane.width, plane.height);
    for (int y = 0; y < plane.height; ++y) {
        for (int x = 0; x < plane.width; ++x) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int sx = horizontal ? x + k : x;
                const int sy = horizontal ? y : y + k;
                if (sx >= 0 && sy >= 0 && sx < plane.width && sy < plane.height) {
                    const int tap = k + reach;
                    sum += plane.at(sx, sy) * kernel[std::size_t(tap)];
                }
            }
            out.at(x, y) = sum;
        }
    }
    return out;
}

} // namespace

std::array<GlowLayer::Shadow, 3> GlowLayer::shadows(const Color& color, double radius)
{
    // With radius 12 each shadow blurs by 4. Stacking equal shadows strengthens the glow: where
    // one covers half, three cover 1 - 0.5 * 0.5 * 0.5 = 0.875.
    const Shadow shadow { color, radius / 3.0, QPointF(0, 0) };
    return { shadow, shadow, shadow };
}

// A blur radius of 4 gives 13, one more than the kernel's reach of 12, so the blur fades out
// before the canvas ends. A negative radius counts as zero and gives 1.
int GlowLayer::margin(double blurRadius) { return int(std::ceil(3.0 * std::max(0.0, blurRadius))) + 1; }

QImage GlowLayer::blurredAlpha(const QImage& image, double blurRadius)
{
    const int grow = margin(blurRadius);
    Plane plane(image.width() + 2 * grow, image.height() + 2 * grow);
    // In this format each pixel is one QRgb, which the cast of the scan line below depends on.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            plane.at(x + grow, y + grow) = float(qAlpha(line[x]));
    }
    if (blurRadius > 0) {
        const std::vector<float> kernel = gaussianKernel(blurRadius);
        // Rows first, then columns: the result equals a two-dimensional Gaussian at far less work.
        // For 13 weights that is 26 taps per pixel instead of 169.
        plane = blurPass(blurPass(plane, kernel, true), kernel, false);
    }
    QImage alpha(plane.width, plane.height, QImage::Format_Alpha8);
    for (int y = 0; y < plane.height; ++y) {
        uchar* line = alpha.scanLine(y);
        // Float error can carry a sum past 255, which would wrap to a small number in a uchar, so
        // values are rounded and clamped first.
        for (int x = 0; x < plane.width; ++x)
            line[x] = uchar(std::clamp(std::lround(plane.at(x, y)), 0L, 255L));
    }
    return alpha;
}

GlowLayer::GlowLayer(QWidget* host, const Color& color, double radius)
    : HostSiblingLayer(host, margin(radius / 3.0))
    , m_shadows(shadows(color, radius))
{
    scheduleSilhouetteCheck();
}

void GlowLayer::hostResized() { scheduleSilhouetteCheck(); }

void GlowLayer::hostPainted()
{
    // A repaint may change the silhouette; the check grabs the host, which
    // paints it again: that paint is not looked at.
    if (!m_grabbing)
        scheduleSilhouetteCheck();
}

// Requests made before the timer fires collapse into one check. The zero timer moves the grab out
// of the paint or resize event that asked for it, and a destroyed layer gets no call.
void GlowLayer::scheduleSilhouetteCheck()
{
    if (m_checkPending)
        return;
    m_checkPending = true;
    QTimer::singleShot(0, this, &GlowLayer::checkSilhouette);
}

void GlowLayer::checkSilhouette()
{
    // Cleared before the early return, or a host without a size would block later checks for good.
    m_checkPending = false;
    QWidget* drawnHost = host();
    if (!drawnHost || drawnHost->size().isEmpty())
        return;
    m_grabbing = true;
    const QImage drawn = drawnHost->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    m_grabbing = false;
    QImage silhouette = drawn.convertToFormat(QImage::Format_Alpha8);
    // Only a new silhouette redraws the glow, which would repaint the host
    // above it and bring the check back.
    if (silhouette == m_silhouette)
        return;
    m_silhouette = std::move(silhouette);
    // One blurred picture serves the three shadows because they share the same blur radius.
    m_blurred = blurredAlpha(drawn, m_shadows[0].blurRadius);
    update();
}

void GlowLayer::paintEvent(QPaintEvent*)
{
    if (m_blurred.isNull())
        return;
    QPainter painter(this);
    for (const Shadow& shadow : m_shadows) {
        // The blurred alpha as a mask of the shadow's colour of the moment.
        QImage tinted(m_blurred.size(), QImage::Format_ARGB32_Premultiplied);
        tinted.fill(shadow.color.toQColor());
        QPainter tint(&tinted);
        // Keeps the fill only in proportion to the mask's alpha: at 128 about half of the colour
        // remains, at 0 nothing.
        tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        tint.drawImage(0, 0, m_blurred);
        tint.end();
        painter.drawImage(QRectF(rect()).translated(shadow.offset), tinted);
    }
}
