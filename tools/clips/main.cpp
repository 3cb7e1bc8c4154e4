// clipmaker: draws the three progress animations and writes them into the program folder.
//   clipmaker <program folder>
// mail.avi  a letter flies into an envelope
// build.avi a page fills with lines while two gears turn
// copy.avi  a sheet travels from one folder to another
#include "AviWriter.h"
#include "Canvas.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 48;
constexpr int kFrames = 16;
constexpr uint32_t kMicroSecPerFrame = 100000;

enum Colour : uint8_t
{
    Background,
    Outline,
    White,
    Yellow,
    DarkYellow,
    Blue,
    Red,
    Grey,
    DarkGrey,
    LightBlue,
};

Palette palette()
{
    Palette p;
    p.colours[Background] = {239, 239, 239};
    p.colours[Outline] = {40, 40, 40};
    p.colours[White] = {255, 255, 255};
    p.colours[Yellow] = {240, 196, 64};
    p.colours[DarkYellow] = {190, 140, 30};
    p.colours[Blue] = {36, 94, 184};
    p.colours[Red] = {200, 30, 30};
    p.colours[Grey] = {150, 150, 150};
    p.colours[DarkGrey] = {90, 90, 90};
    p.colours[LightBlue] = {170, 200, 240};
    return p;
}

// A sheet of paper with `lines` lines of writing.
void sheet(Canvas& c, int left, int top, int width, int height, int lines)
{
    c.fillRect(left, top, width, height, White);
    c.frameRect(left, top, width, height, Outline);
    for (int i = 0; i < lines && 4 + 3 * i < height - 3; ++i)
        c.line(left + 3, top + 4 + 3 * i, left + width - 4, top + 4 + 3 * i, Blue);
}

void folder(Canvas& c, int left, int top)
{
    c.fillRect(left, top, 22, 6, DarkYellow);
    c.frameRect(left, top, 22, 6, Outline);
    c.fillRect(left, top + 5, 56, 34, Yellow);
    c.frameRect(left, top + 5, 56, 34, Outline);
    c.line(left + 1, top + 11, left + 54, top + 11, DarkYellow);
}

void gear(Canvas& c, double x, double y, double turn)
{
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth; ++i) {
        const double angle = turn + 2 * std::numbers::pi * i / kTeeth;
        c.disc(x + 13 * std::cos(angle), y + 13 * std::sin(angle), 3.2, DarkGrey);
    }
    c.disc(x, y, 12, Grey);
    c.disc(x, y, 4, Background);
}

Frame mailFrame(int n)
{
    Canvas c(kWidth, kHeight, Background);
    // Envelope back, the letter, then the envelope's front pocket over it.
    const int envLeft = 186;
    const int envTop = 10;
    c.fillRect(envLeft, envTop, 60, 34, LightBlue);
    c.frameRect(envLeft, envTop, 60, 34, Outline);
    const double t = double(n) / (kFrames - 4);
    if (t <= 1.0) {
        const int x = int(8 + t * 190);
        const int y = int(10 - 8 * std::sin(std::numbers::pi * t) + 8 * t);
        sheet(c, x, y, 20, 26, 6);
    }
    c.fillRect(envLeft, envTop + 14, 60, 20, White);
    c.frameRect(envLeft, envTop, 60, 34, Outline);
    c.line(envLeft, envTop + 14, envLeft + 29, envTop + 26, Outline);
    c.line(envLeft + 59, envTop + 14, envLeft + 30, envTop + 26, Outline);
    // Once the letter is in, a red stamp appears.
    if (t > 1.0)
        c.fillRect(envLeft + 48, envTop + 2, 8, 8, Red);
    return c.frame();
}

Frame buildFrame(int n)
{
    Canvas c(kWidth, kHeight, Background);
    const double turn = 2 * std::numbers::pi * n / kFrames / 4; // a quarter turn per loop: teeth line up again
    gear(c, 40, 24, turn);
    gear(c, 216, 24, -turn);
    sheet(c, 104, 3, 48, 42, n / 2 + 1);
    return c.frame();
}

Frame copyFrame(int n)
{
    Canvas c(kWidth, kHeight, Background);
    folder(c, 10, 6);
    folder(c, 190, 6);
    const double t = double(n) / (kFrames - 1);
    const int x = int(30 + t * 180);
    const int y = int(14 - 12 * std::sin(std::numbers::pi * t));
    sheet(c, x, y, 16, 20, 4);
    return c.frame();
}

bool writeClip(const std::string& path, const std::function<Frame(int)>& draw)
{
    std::vector<Frame> frames;
    for (int n = 0; n < kFrames; ++n)
        frames.push_back(draw(n));
    if (!WriteFile(path, BuildAvi(frames, palette(), kMicroSecPerFrame))) {
        std::fprintf(stderr, "clipmaker: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipmaker <program folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = writeClip(folder + "/mail.avi", mailFrame) && writeClip(folder + "/build.avi", buildFrame) &&
                    writeClip(folder + "/copy.avi", copyFrame);
    return ok ? 0 : 1;
}
