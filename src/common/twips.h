#pragma once

#include <QRect>

#include <cmath>

// Lengths in twips (1/1440 inch) to pixels and back, at the logical DPI of
// the paint device (a widget, a printer) they are shown on.
namespace Twips {

template <typename Device> int toPixelsX(const Device *device, int twips)
{
    return int(std::lround(twips * device->logicalDpiX() / 1440.0));
}
template <typename Device> int toPixelsY(const Device *device, int twips)
{
    return int(std::lround(twips * device->logicalDpiY() / 1440.0));
}
template <typename Device> int fromPixelsX(const Device *device, int pixels)
{
    return int(std::lround(pixels * 1440.0 / device->logicalDpiX()));
}
template <typename Device> int fromPixelsY(const Device *device, int pixels)
{
    return int(std::lround(pixels * 1440.0 / device->logicalDpiY()));
}
template <typename Device>
QRect toPixels(const Device *device, int left, int top, int width, int height)
{
    return QRect(toPixelsX(device, left), toPixelsY(device, top), toPixelsX(device, width),
                 toPixelsY(device, height));
}

} // namespace Twips
