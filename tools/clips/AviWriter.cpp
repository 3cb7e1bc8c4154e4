/*
 * Builds a complete AVI file in memory from 8-bit palette frames: each frame is compressed with
 * the RLE8 bitmap scheme, then laid out as one video stream of RIFF chunks followed by an idx1
 * index. Bytes appends little-endian values and lets a chunk be opened with a zero size and closed
 * once its length is known, so chunks must be closed innermost first, in reverse order of opening.
 * BuildAvi encodes every frame before any header, because the headers need the largest frame size;
 * WriteFile then puts the bytes on disk.
 */
#include "AviWriter.h"

#include <algorithm>
#include <fstream>

namespace {

class Bytes
{
public:
    void u8(uint8_t value) { m_data.push_back(value); }
    // Little-endian: u32(0x12345678) appends 78 56 34 12.
    void u16(uint16_t value)
    {
        u8(uint8_t(value));
        u8(uint8_t(value >> 8));
    }
    void u32(uint32_t value)
    {
        u16(uint16_t(value));
        u16(uint16_t(value >> 16));
    }
    // The size-5 array accepts only a four-letter string literal; its terminating zero is not
    // written.
    void id(const char (&fourcc)[5]) { m_data.insert(m_data.end(), fourcc, fourcc + 4); }
    void append(const std::vector<uint8_t>& bytes) { m_data.insert(m_data.end(), bytes.begin(), bytes.end()); }
    size_t size() const { return m_data.size(); }
    void patch32(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_data[at + size_t(i)] = uint8_t(value >> (8 * i));
    }

    // Starts a chunk (or a LIST with its type) and returns where its size goes.
    size_t open(const char (&fourcc)[5])
    {
        id(fourcc);
        const size_t sizeAt = size();
        u32(0);
        return sizeAt;
    }
    // Ends the chunk begun at sizeAt: fills in its size and pads it to an even length.
    void close(size_t sizeAt)
    {
        // The size counts neither the 8-byte header nor the pad byte: opened with sizeAt 16 and 5
        // data bytes later, size() is 25, the length 25 − 16 − 4 = 5, and one zero byte follows.
        const size_t length = size() - sizeAt - 4;
        patch32(sizeAt, uint32_t(length));
        if (length % 2)
            u8(0);
    }
    const std::vector<uint8_t>& data() const { return m_data; }

private:
    std::vector<uint8_t> m_data;
};

size_t runLength(const uint8_t* row, size_t from, size_t width)
{
    size_t length = 1;
    // Stops at 255 because the count goes into a single byte.
    while (from + length < width && row[from + length] == row[from] && length < 255)
        ++length;
    return length;
}

void encodeRow(const uint8_t* row, size_t width, std::vector<uint8_t>* out)
{
    size_t x = 0;
    while (x < width) {
        const size_t run = runLength(row, x, width);
        // Runs of three or more become a count and a value. Example: 5 5 5 5 1 2 3 8 8 gives 04
        // 05, then 00 05 01 02 03 08 08 00.
        if (run >= 3) {
            out->push_back(uint8_t(run));
            out->push_back(row[x]);
            x += run;
            continue;
        }
        // Gather pixels up to the next run of three or more.
        size_t end = x;
        while (end < width && end - x < 255 && runLength(row, end, width) < 3)
            ++end;
        const size_t literal = end - x;
        // Absolute mode needs at least three bytes, since a zero followed by 0, 1 or 2 is an
        // escape code; one or two leftover pixels are written as runs of one each.
        if (literal >= 3) {
            out->push_back(0);
            out->push_back(uint8_t(literal));
            out->insert(out->end(), row + x, row + end);
            // Absolute data is padded to an even byte count.
            if (literal % 2)
                out->push_back(0);
        } else {
            for (size_t i = x; i < end; ++i) {
                out->push_back(1);
                out->push_back(row[i]);
            }
        }
        x = end;
    }
}

} // namespace

std::vector<uint8_t> EncodeRle8(const Frame& frame)
{
    std::vector<uint8_t> out;
    // Rows are stored bottom-up, so stored row 0 is the last row of frame.pixels; 00 00 ends each
    // row but the last, and 00 01 ends the bitmap.
    for (int stored = 0; stored < frame.height; ++stored) {
        const int row = frame.height - 1 - stored;
        encodeRow(frame.pixels.data() + size_t(row) * size_t(frame.width), size_t(frame.width), &out);
        if (stored + 1 < frame.height) {
            out.push_back(0);
            out.push_back(0);
        }
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}

std::vector<uint8_t> BuildAvi(const std::vector<Frame>& frames, const Palette& palette, uint32_t microSecPerFrame)
{
    std::vector<std::vector<uint8_t>> encoded;
    size_t largest = 0;
    for (const Frame& frame : frames) {
        encoded.push_back(EncodeRle8(frame));
        largest = std::max(largest, encoded.back().size());
    }
    // Needs at least one frame: the first frame's width and height are used for all.
    const uint32_t width = uint32_t(frames.front().width);
    const uint32_t height = uint32_t(frames.front().height);
    const uint32_t count = uint32_t(frames.size());

    Bytes file;
    const size_t riff = file.open("RIFF");
    file.id("AVI ");

    const size_t hdrl = file.open("LIST");
    file.id("hdrl");
    const size_t avih = file.open("avih");
    file.u32(microSecPerFrame);
    // Maximum bytes per second: the largest frame once per frame time, e.g. 3000 bytes at 40000
    // microseconds gives 75000; the max with 1 keeps a zero frame time from dividing by zero.
    file.u32(uint32_t(largest * 1000000 / std::max<uint32_t>(microSecPerFrame, 1)));
    file.u32(0);      // padding granularity
    file.u32(0x10);   // has an index
    file.u32(count);  // total frames
    file.u32(0);      // initial frames
    file.u32(1);      // streams
    file.u32(uint32_t(largest));
    file.u32(width);
    file.u32(height);
    for (int i = 0; i < 4; ++i)
        file.u32(0);
    file.close(avih);

    const size_t strl = file.open("LIST");
    file.id("strl");
    const size_t strh = file.open("strh");
    file.id("vids");
    file.u32(0);      // handler: none, the frames are plain RLE8
    file.u32(0);      // flags
    file.u16(0);      // priority
    file.u16(0);      // language
    file.u32(0);      // initial frames
    // Rate 1000000 over scale microSecPerFrame: 40000 gives 25 frames per second.
    file.u32(microSecPerFrame); // scale
    file.u32(1000000);          // rate: rate / scale frames per second
    file.u32(0);                // start
    file.u32(count);            // length
    file.u32(uint32_t(largest));
    file.u32(0xFFFFFFFF);       // quality: the default
    file.u32(0);                // sample size: varies
    file.u16(0);
    file.u16(0);
    file.u16(uint16_t(width));
    file.u16(uint16_t(height));
    file.close(strh);

    const size_t strf = file.open("strf");
    // A 40-byte bitmap header: one plane, 8 bits per pixel, image size set to the largest frame,
    // and 256 palette entries announced.
    file.u32(40);
    file.u32(width);
    file.u32(height); // positive: bottom-up
    file.u16(1);
    file.u16(8);
    file.u32(1); // BI_RLE8
    file.u32(uint32_t(largest));
    file.u32(0);
    file.u32(0);
    file.u32(256);
    file.u32(0);
    // Each colour is written as its elements 2, 1, 0 and a zero byte.
    for (const auto& colour : palette.colours) {
        file.u8(colour[2]);
        file.u8(colour[1]);
        file.u8(colour[0]);
        file.u8(0);
    }
    file.close(strf);
    file.close(strl);
    file.close(hdrl);

    const size_t movi = file.open("LIST");
    // Index offsets count from the 'movi' fourcc, so the first frame chunk sits at offset 4; each
    // chunk is padded to even length, so later offsets stay even.
    const size_t moviType = file.size();
    file.id("movi");
    std::vector<std::pair<uint32_t, uint32_t>> index; // offset from the 'movi' type, size
    for (const std::vector<uint8_t>& data : encoded) {
        index.emplace_back(uint32_t(file.size() - moviType), uint32_t(data.size()));
        const size_t chunk = file.open("00dc");
        file.append(data);
        file.close(chunk);
    }
    file.close(movi);

    const size_t idx1 = file.open("idx1");
    for (const auto& [offset, length] : index) {
        file.id("00dc");
        // Each frame is flagged a key frame, since each encodes all its pixels and none refers to
        // another frame.
        file.u32(0x10); // key frame
        file.u32(offset);
        file.u32(length);
    }
    file.close(idx1);
    file.close(riff);
    return file.data();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    // close flushes the stream; a failed open, write or flush leaves it failed, so false covers
    // all three.
    return bool(out);
}
