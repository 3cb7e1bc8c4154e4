#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QPaintDevice;

// Window and control sizes are kept in twips (1440 per inch) and turned into pixels with the
// device's logical resolution, here and nowhere else.
namespace platform {

int TwipsToPixelsX(const QPaintDevice& device, double twips);
int TwipsToPixelsY(const QPaintDevice& device, double twips);
double PixelsToTwipsX(const QPaintDevice& device, int pixels);
double PixelsToTwipsY(const QPaintDevice& device, int pixels);

QSize TwipsToPixels(const QPaintDevice& device, const QSize& twips);
QPoint TwipsToPixels(const QPaintDevice& device, const QPoint& twips);
// A rectangle given as left, top, width, height in twips.
QRect TwipsRectToPixels(const QPaintDevice& device, int left, int top, int width, int height);

} // namespace platform
