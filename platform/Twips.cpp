/*
 * Converts between twips and pixels with the device's logical resolution, X and Y axes each by
 * their own DPI: pixels come rounded to whole numbers, twips keep their fraction.
 */
#include "platform/Twips.h"

#include <QPaintDevice>
#include <QtMath>

namespace platform {

namespace {
constexpr double kTwipsPerInch = 1440.0;
}

int TwipsToPixelsX(const QPaintDevice& device, double twips)
{
    // At 96 dpi, 1440 twips give 96 pixels and 15 twips give 1; 7 twips give qRound(0.467) = 0.
    return qRound(twips * device.logicalDpiX() / kTwipsPerInch);
}

int TwipsToPixelsY(const QPaintDevice& device, double twips)
{
    return qRound(twips * device.logicalDpiY() / kTwipsPerInch);
}

double PixelsToTwipsX(const QPaintDevice& device, int pixels)
{
    // No rounding here, so a twips value sent to pixels and back need not come back unchanged.
    return pixels * kTwipsPerInch / device.logicalDpiX();
}

double PixelsToTwipsY(const QPaintDevice& device, int pixels)
{
    return pixels * kTwipsPerInch / device.logicalDpiY();
}

QSize TwipsToPixels(const QPaintDevice& device, const QSize& twips)
{
    return QSize(TwipsToPixelsX(device, twips.width()), TwipsToPixelsY(device, twips.height()));
}

QPoint TwipsToPixels(const QPaintDevice& device, const QPoint& twips)
{
    return QPoint(TwipsToPixelsX(device, twips.x()), TwipsToPixelsY(device, twips.y()));
}

QRect TwipsRectToPixels(const QPaintDevice& device, int left, int top, int width, int height)
{
    // Position and size are rounded separately, so the right edge can differ by a pixel from
    // converting left + width.
    return QRect(TwipsToPixels(device, QPoint(left, top)), TwipsToPixels(device, QSize(width, height)));
}

} // namespace platform
