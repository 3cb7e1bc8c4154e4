#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Writes a looping animation clip as a RIFF AVI file: one video stream of 8-bit palette frames,
// each compressed with 8-bit RLE, every frame a key frame, and an idx1 index.
struct Palette
{
    // Red, green, blue of each of the 256 entries.
    std::array<std::array<uint8_t, 3>, 256> colours{};
};

struct Frame
{
    int width = 0;
    int height = 0;
    // Palette indexes, top row first.
    std::vector<uint8_t> pixels;
};

// RLE8 data of one frame: rows bottom-up, runs of equal pixels as count/value pairs, other
// stretches in absolute mode, end of line after each row and end of bitmap at the end.
std::vector<uint8_t> EncodeRle8(const Frame& frame);

// The whole file. All frames must have the frame size of the first one.
std::vector<uint8_t> BuildAvi(const std::vector<Frame>& frames, const Palette& palette, uint32_t microSecPerFrame);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
