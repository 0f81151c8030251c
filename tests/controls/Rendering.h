// SPDX-License-Identifier: MIT
// Rendering a control into an image at a chosen device pixel ratio, and finding what was drawn.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace rendering {

// The widget and its children drawn into an image of size × dpr device pixels.
inline QImage renderAt(QWidget& widget, qreal dpr)
{
    QImage image(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// The bounding box, in device pixels, of the pixels the predicate picks; empty when none.
inline QRect boundsOf(const QImage& image, const std::function<bool(QColor)>& picked)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (picked(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// How far a colour is from another, as the largest difference of one channel.
inline int distance(QColor a, QColor b)
{
    return qMax(qAbs(a.red() - b.red()), qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
}

} // namespace rendering
