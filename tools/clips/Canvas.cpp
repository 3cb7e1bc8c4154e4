/*
 * Draws the shapes of one palette-indexed frame. Every shape ends in plot, which silently drops
 * points outside the frame, so shapes may hang over the edges and callers need not clip. Pixels
 * are stored row by row, top row first, at index y * width + x.
 */
#include "Canvas.h"

#include <cmath>
#include <cstdlib>

Canvas::Canvas(int width, int height, uint8_t background)
{
    m_frame.width = width;
    m_frame.height = height;
    // The size is multiplied in size_t so large sizes do not overflow int.
    m_frame.pixels.assign(size_t(width) * size_t(height), background);
}

void Canvas::plot(int x, int y, uint8_t colour)
{
    if (x >= 0 && y >= 0 && x < m_frame.width && y < m_frame.height)
        m_frame.pixels[size_t(y) * size_t(m_frame.width) + size_t(x)] = colour;
}

void Canvas::fillRect(int left, int top, int width, int height, uint8_t colour)
{
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x)
            plot(x, y, colour);
    }
}

// The four edges span left to left + width - 1 and top to top + height - 1 inclusive, so the
// outline lies on the border of the area fillRect would fill.
void Canvas::frameRect(int left, int top, int width, int height, uint8_t colour)
{
    line(left, top, left + width - 1, top, colour);
    line(left, top + height - 1, left + width - 1, top + height - 1, colour);
    line(left, top, left, top + height - 1, colour);
    line(left + width - 1, top, left + width - 1, top + height - 1, colour);
}

void Canvas::line(int x0, int y0, int x1, int y1, uint8_t colour)
{
    // Bresenham, all octants.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        plot(x0, y0, colour);
        if (x0 == x1 && y0 == y1)
            return;
        // Both steps can happen at once for a diagonal move: from (0,0) to (2,1), error starts at
        // 1, and the first pass moves to (1,1), the second to (2,1).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

void Canvas::disc(double centreX, double centreY, double radius, uint8_t colour)
{
    const int top = int(std::floor(centreY - radius));
    const int bottom = int(std::ceil(centreY + radius));
    const int left = int(std::floor(centreX - radius));
    const int right = int(std::ceil(centreX + radius));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            // A pixel is filled when its centre lies within the radius: for centre x 40 and radius
            // 4, pixel 36 (offset -3.5) is in, pixel 35 (offset -4.5) is out.
            const double ox = x + 0.5 - centreX;
            const double oy = y + 0.5 - centreY;
            if (ox * ox + oy * oy <= radius * radius)
                plot(x, y, colour);
        }
    }
}
