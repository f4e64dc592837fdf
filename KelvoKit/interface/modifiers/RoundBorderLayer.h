// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interface/theme/Color.h"
#include "interface/modifiers/HostSiblingLayer.h"

// The outer half of ViewModifiers::sysRoundBorder's line: the line is
// centred on the widget's outline, and the half that lies around the
// widget is drawn by this HostSiblingLayer, clipped to outside the widget
// (the half inside is the widget's own overlay). Main thread.
class RoundBorderLayer final : public HostSiblingLayer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RoundBorderLayer)

public:
    RoundBorderLayer(QWidget* host, double cornerRadius, const Color& color, double lineWidth);

    // The pen of the line: the colour of now, the width, flat caps, miter
    // joins with limit 10, no dash.
    static QPen pen(const Color& color, double lineWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_cornerRadius;
    Color m_color;
    double m_lineWidth;
};
