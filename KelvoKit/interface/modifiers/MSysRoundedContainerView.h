// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QList>
#include <QWidget>

// A rounded panel: the content's widgets in a row (isHStack; centred
// vertically) or a column (centred horizontally) with the style's spacing,
// padding pixels from every edge, on the control background colour, the
// corners (content included) cut to a radius of 10 and a 1-pixel border of
// black at 10 % opacity in the light theme and white at 10 % in the dark one
// ("color_scheme_light", read at every paint). Main thread.
class MSysRoundedContainerView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MSysRoundedContainerView)

public:
    static constexpr double cornerRadius = 10;

    // content is called once, here; the container takes the widgets it gives.
    MSysRoundedContainerView(
        bool isHStack, double padding, const std::function<QList<QWidget*>()>& content, QWidget* parent = nullptr);
    ~MSysRoundedContainerView() override;

    bool isHStack() const { return m_isHStack; }
    double padding() const { return m_padding; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    class Border;

    bool m_isHStack = false;
    double m_padding = 0;
    Border* m_border = nullptr;
};
