#pragma once

#include "AviWriter.h"

#include <cstdint>

// A palette-indexed picture to draw one frame on: filled and outlined rectangles, lines and
// discs, clipped at the edges.
class Canvas
{
public:
    Canvas(int width, int height, uint8_t background);

    void fillRect(int left, int top, int width, int height, uint8_t colour);
    void frameRect(int left, int top, int width, int height, uint8_t colour);
    void line(int x0, int y0, int x1, int y1, uint8_t colour);
    void disc(double centreX, double centreY, double radius, uint8_t colour);

    const Frame& frame() const { return m_frame; }

private:
    void plot(int x, int y, uint8_t colour);

    Frame m_frame;
};
