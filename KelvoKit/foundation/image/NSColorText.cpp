// SPDX-License-Identifier: GPL-3.0-or-later
// The hexadecimal text forms of NSColor.
#include "NSColor.h"

#include <algorithm>

namespace
{

// A component as a byte: the component (clamped to 0 to 1, as a conversion
// to sRGB does) times 255.999999, truncated, so 1.0 gives 255 and 0.5 127.
unsigned long byteOf(double component)
{
    // A NaN component fails the comparison with 0 and so becomes 0; it never reaches the cast
    // below, where converting it would be undefined.
    const double clamped = component > 0.0 ? std::min(component, 1.0) : 0.0;
    return static_cast<unsigned long>(clamped * 255.999999);
}

struct Bytes {
    unsigned long red;
    unsigned long green;
    unsigned long blue;
    unsigned long alpha;
    unsigned long transparency;
    bool opaque;
};

Bytes bytesOf(const NSColor& color)
{
    // Resolved once, so that all channels of a dynamic colour come from the same moment even if
    // its provider would answer differently on the next read.
    const NSColor c = color.resolvedColor();
    // Clamped before the opaque test, so an alpha of 1.5 counts as opaque. An alpha of 0.999 does
    // not, although its byte is 255, and it prints with a trailing FF in hexString().
    const double alpha = c.alphaComponent() > 0.0 ? std::min(c.alphaComponent(), 1.0) : 0.0;
    return { byteOf(c.redComponent()),
        byteOf(c.greenComponent()),
        byteOf(c.blueComponent()),
        byteOf(alpha),
        byteOf(1.0 - alpha),
        alpha == 1.0 };
}

} // namespace

QString NSColor::hexString() const
{
    const Bytes b = bytesOf(*this);
    if (b.opaque)
        return QString::asprintf("#%02lX%02lX%02lX", b.red, b.green, b.blue);
    return QString::asprintf("#%02lX%02lX%02lX%02lX", b.red, b.green, b.blue, b.alpha);
}

QString NSColor::hexStringSubtitle() const
{
    const Bytes b = bytesOf(*this);
    if (b.opaque)
        return QString::asprintf("#%02lX%02lX%02lX", b.red, b.green, b.blue);
    return QString::asprintf("#%02lX%02lX%02lX%02lX", b.alpha, b.red, b.green, b.blue);
}

QString NSColor::hexStringExportSubtitle() const
{
    // Both alpha and transparency are truncated, so their bytes need not add up to 255: an alpha
    // of 0.5 gives 7F for each.
    const Bytes b = bytesOf(*this);
    if (b.opaque)
        return QString::asprintf("&H00%02lX%02lX%02lX&", b.blue, b.green, b.red);
    return QString::asprintf("&H%02lX%02lX%02lX%02lX&", b.transparency, b.blue, b.green, b.red);
}
