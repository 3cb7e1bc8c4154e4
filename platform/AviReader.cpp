/*
 * Turns an AVI file held in memory into decoded frames, reading every byte through a range-checked
 * Span. ReadAviClip walks the top-level chunks, hands each 'hdrl' list to readHeaderList, which
 * reads the frame timing and the video format of each 'strl' list, and keeps the first 'movi'
 * list. collectFrames then gathers the video stream's frame chunks and decodeFrames turns each
 * into a QImage. Errors travel as text in *error: a ChunkWalker that fails simply returns no
 * chunk, and each caller treats a non-empty error after its loop as failure, which is why
 * ReadAviClip clears it first.
 */
#include "platform/AviReader.h"

#include <QFile>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
namespace {

// Limits that keep a damaged header from asking for absurd amounts of memory.
constexpr qint64 kMaxDimension = 4096;
// Caps the pixels of all frames together: 2^25 is 33,554,432, so at 320 x 240 (76,800 pixels a
// frame) a clip of 436 frames is decoded and one of 437 is refused.
constexpr qint64 kMaxDecodedPixels = qint64(1) << 25;
// Clips are small; a file beyond this is not read into memory at all.
constexpr qint64 kMaxFileSize = qint64(64) << 20;

// The bitmap header's compression values for uncompressed frames and for 8-bit RLE frames.
constexpr quint32 kBiRgb = 0;
constexpr quint32 kBiRle8 = 1;

// Packs four characters little-endian, so the value equals u32() read over the same four bytes in
// the file; fourcc("RIFF") matches a file starting with those letters.
constexpr quint32 fourcc(const char (&id)[5])
{
    return quint32(quint8(id[0])) | quint32(quint8(id[1])) << 8 | quint32(quint8(id[2])) << 16 |
           quint32(quint8(id[3])) << 24;
}

// A window on the file's bytes. Every accessor checks its range; the reader never touches a byte
// outside [begin, end).
class Span
{
public:
    Span(const QByteArray& data, qint64 begin, qint64 end) : m_data(&data), m_begin(begin), m_end(end) {}

    qint64 begin() const { return m_begin; }
    qint64 end() const { return m_end; }
    qint64 size() const { return m_end - m_begin; }
    // Written so that offset + length is never computed and cannot overflow: with size 10, offset
    // 8 and length 4, 4 > 10 - 8 refuses the range.
    bool has(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }
    // No check of its own: callers first prove the range with has(), and offsets are relative to
    // begin.
    quint8 u8(qint64 offset) const { return quint8(m_data->at(m_begin + offset)); }
    quint16 u16(qint64 offset) const { return quint16(u8(offset) | u8(offset + 1) << 8); }
    quint32 u32(qint64 offset) const { return quint32(u16(offset)) | quint32(u16(offset + 2)) << 16; }
    qint32 s32(qint64 offset) const { return qint32(u32(offset)); }
    // Callers pass a range already proven by has(); the new span shares the same byte array.
    Span sub(qint64 offset, qint64 length) const
    {
        return Span(*m_data, m_begin + offset, m_begin + offset + length);
    }

private:
    const QByteArray* m_data;
    qint64 m_begin;
    qint64 m_end;
};

struct Chunk
{
    quint32 id = 0;
    Span body;
};

// Walks the chunks of a RIFF list body in order.
class ChunkWalker
{
public:
    explicit ChunkWalker(const Span& list) : m_list(list) {}

    // The next chunk; std::nullopt at the end. A chunk that claims more bytes than its list holds
    // sets the error and ends the walk.
    std::optional<Chunk> next(QString* error)
    {
        // An offset at or past the end, including one pushed past it by a pad byte, ends the walk
        // without an error.
        if (m_offset >= m_list.size())
            return std::nullopt;
        if (!m_list.has(m_offset, 8)) {
            *error = QStringLiteral("a chunk header is cut off at byte %1").arg(m_list.begin() + m_offset);
            m_offset = m_list.size();
            return std::nullopt;
        }
        const quint32 id = m_list.u32(m_offset);
        // Read as an unsigned 32-bit value into qint64, so even the largest length cannot wrap the
        // range check below.
        const qint64 length = m_list.u32(m_offset + 4);
        if (!m_list.has(m_offset + 8, length)) {
            *error = QStringLiteral("the chunk at byte %1 runs past the end of its list (the file is truncated "
                                    "or damaged)")
                         .arg(m_list.begin() + m_offset);
            m_offset = m_list.size();
            return std::nullopt;
        }
        // Example: a 3-byte chunk at offset 0 yields body bytes 8 to 10 and moves the walk to
        // offset 12, skipping one pad byte.
        Chunk chunk{id, m_list.sub(m_offset + 8, length)};
        // Chunks are padded to an even length; a missing pad byte at the very end is tolerated.
        m_offset += 8 + length + (length & 1);
        return chunk;
    }

private:
    Span m_list;
    qint64 m_offset = 0;
};

// The first four body bytes name the list's type; a LIST too short to have them matches no type.
bool isList(const Chunk& chunk, quint32 type)
{
    return chunk.id == fourcc("LIST") && chunk.body.has(0, 4) && chunk.body.u32(0) == type;
}

// Safe only after isList, which proved the body holds the four type bytes.
Span listContents(const Chunk& list)
{
    return list.body.sub(4, list.body.size() - 4);
}

struct VideoFormat
{
    qint64 width = 0;
    qint64 height = 0; // always positive; bottomUp tells the row order
    // True when the stored height is positive: the first stored row is then the bottom of the
    // picture.
    bool bottomUp = true;
    int bitCount = 0;
    quint32 compression = 0;
    std::vector<QRgb> palette;
};

struct Headers
{
    quint32 microSecPerFrame = 0;
    bool haveMainHeader = false;
    bool haveVideo = false;
    // Counts 'strl' lists from zero, which gives the digits of the frame chunk ids.
    int videoStream = -1;
    VideoFormat format;
};

// Reads the bitmap header: size at 0, width at 4, signed height at 8, bits per pixel at 14,
// compression at 16, colours used at 32.
bool readFormat(const Span& strf, VideoFormat* format, QString* error)
{
    if (!strf.has(0, 40)) {
        *error = QStringLiteral("the video format is shorter than a bitmap header");
        return false;
    }
    const qint64 headerSize = strf.u32(0);
    const qint64 width = strf.s32(4);
    const qint64 height = strf.s32(8);
    format->bitCount = strf.u16(14);
    format->compression = strf.u32(16);
    const qint64 colours = strf.u32(32);
    // A header larger than 40 bytes is allowed as long as the chunk holds it; the colour table
    // starts right after it.
    if (headerSize < 40 || !strf.has(0, headerSize)) {
        *error = QStringLiteral("the bitmap header has an impossible size (%1)").arg(headerSize);
        return false;
    }
    if (width <= 0 || height == 0 || width > kMaxDimension || qAbs(height) > kMaxDimension) {
        *error = QStringLiteral("the frame size %1 x %2 is not supported").arg(width).arg(height);
        return false;
    }
    format->width = width;
    format->height = qAbs(height);
    // A stored height of -120 gives a 120-row picture stored top-down.
    format->bottomUp = height > 0;
    const bool rgb8 = format->bitCount == 8 && format->compression == kBiRgb;
    const bool rle8 = format->bitCount == 8 && format->compression == kBiRle8;
    const bool rgb24 = format->bitCount == 24 && format->compression == kBiRgb;
    if (!rgb8 && !rle8 && !rgb24) {
        *error = QStringLiteral("frames with %1 bits per pixel and compression %2 are not supported")
                     .arg(format->bitCount)
                     .arg(format->compression);
        return false;
    }
    if (rle8 && !format->bottomUp) {
        *error = QStringLiteral("compressed frames must be stored bottom-up");
        return false;
    }
    if (format->bitCount == 8) {
        // Zero colours means a full table of 256; a table of 16 needs 64 bytes after the header.
        const qint64 count = colours == 0 ? 256 : colours;
        if (count > 256 || !strf.has(headerSize, count * 4)) {
            *error = QStringLiteral("the colour table is missing or cut off");
            return false;
        }
        for (qint64 i = 0; i < count; ++i) {
            const qint64 at = headerSize + 4 * i;
            // Entries are stored blue, green, red and a fourth unused byte.
            format->palette.push_back(qRgb(strf.u8(at + 2), strf.u8(at + 1), strf.u8(at)));
        }
    }
    return true;
}

bool readStreamList(const Span& strl, int streamNumber, Headers* headers, QString* error)
{
    ChunkWalker walker(strl);
    // The type of the last stream header seen; a format chunk counts as video only when a 'vids'
    // header came before it.
    std::optional<quint32> type;
    while (const std::optional<Chunk> chunk = walker.next(error)) {
        if (chunk->id == fourcc("strh")) {
            if (!chunk->body.has(0, 4)) {
                *error = QStringLiteral("a stream header is cut off");
                return false;
            }
            type = chunk->body.u32(0);
        } else if (chunk->id == fourcc("strf") && type == fourcc("vids")) {
            if (headers->haveVideo) {
                *error = QStringLiteral("the clip has more than one video stream");
                return false;
            }
            if (!readFormat(chunk->body, &headers->format, error))
                return false;
            headers->haveVideo = true;
            headers->videoStream = streamNumber;
        }
    }
    // The walker stops without returning false, so a cut-off chunk is noticed only here.
    if (!error->isEmpty())
        return false;
    // A stream list whose header says 'auds' fails the whole clip, even when a video stream is
    // present too.
    if (type == fourcc("auds")) {
        *error = QStringLiteral("clips with sound are not supported");
        return false;
    }
    return true;
}

bool readHeaderList(const Span& hdrl, Headers* headers, QString* error)
{
    ChunkWalker walker(hdrl);
    int streamNumber = 0;
    while (const std::optional<Chunk> chunk = walker.next(error)) {
        if (chunk->id == fourcc("avih")) {
            if (!chunk->body.has(0, 40)) {
                *error = QStringLiteral("the main header is cut off");
                return false;
            }
            // Only the first field of the main header, the time per frame in microseconds, is
            // used.
            headers->microSecPerFrame = chunk->body.u32(0);
            headers->haveMainHeader = true;
        } else if (isList(*chunk, fourcc("strl"))) {
            // The counter advances for every stream list, video or not, so a video stream in the
            // second list is stream 1.
            if (!readStreamList(listContents(*chunk), streamNumber++, headers, error))
                return false;
        }
    }
    return error->isEmpty();
}

// The '00db' / '00dc' chunk ids of the video stream (two decimal digits of its number).
bool isFrameChunk(quint32 id, int stream)
{
    // Stream 3 gives the low bytes '0' and '3'; the high two bytes must then read 'db' or 'dc', as
    // in '03dc'.
    const quint32 digits = quint32('0' + stream / 10) | quint32('0' + stream % 10) << 8;
    return (id & 0xFFFF) == digits && ((id >> 16) == ('d' | 'b' << 8) || (id >> 16) == ('d' | 'c' << 8));
}

// Frame chunks may sit directly in 'movi' or one level down in 'rec ' lists.
void collectFrames(const Span& movi, int stream, bool inRecord, std::vector<Span>* frames, QString* error)
{
    ChunkWalker walker(movi);
    while (const std::optional<Chunk> chunk = walker.next(error)) {
        // Only one level of 'rec ' is entered; a list nested deeper is neither searched nor taken
        // as a frame.
        if (!inRecord && isList(*chunk, fourcc("rec ")))
            collectFrames(listContents(*chunk), stream, true, frames, error);
        else if (isFrameChunk(chunk->id, stream))
            frames->push_back(chunk->body);
    }
}

// Rows are padded to whole 4-byte words: 10 pixels at 24 bits need 30 bytes and take 32, at 8 bits
// they need 10 and take 12.
qint64 strideOf(qint64 width, int bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

// The row of the picture that the n-th stored row fills.
qint64 pictureRow(const VideoFormat& format, qint64 storedRow)
{
    // In a bottom-up frame 120 rows high, stored row 0 fills picture row 119.
    return format.bottomUp ? format.height - 1 - storedRow : storedRow;
}

QRgb paletteColour(const VideoFormat& format, quint8 index)
{
    // An index past a short colour table, say 200 with 16 entries, draws black.
    return index < format.palette.size() ? format.palette[index] : qRgb(0, 0, 0);
}

bool decodeRgb(const Span& data, const VideoFormat& format, QImage* frame, QString* error)
{
    const qint64 stride = strideOf(format.width, format.bitCount);
    // The whole frame is checked once here, so the pixel loop reads without further checks;
    // trailing bytes are ignored.
    if (!data.has(0, stride * format.height)) {
        *error = QStringLiteral("a frame holds %1 bytes where its picture needs %2")
                     .arg(data.size())
                     .arg(stride * format.height);
        return false;
    }
    for (qint64 stored = 0; stored < format.height; ++stored) {
        auto* line = reinterpret_cast<QRgb*>(frame->scanLine(int(pictureRow(format, stored))));
        const qint64 rowStart = stored * stride;
        for (qint64 x = 0; x < format.width; ++x) {
            if (format.bitCount == 8) {
                line[x] = paletteColour(format, data.u8(rowStart + x));
            } else {
                const qint64 at = rowStart + 3 * x;
                // Each 24-bit pixel is stored blue, green, red.
                line[x] = qRgb(data.u8(at + 2), data.u8(at + 1), data.u8(at));
            }
        }
    }
    return true;
}

// Decodes 8-bit RLE into the index buffer, which still holds the previous frame: moves without
// drawing leave those pixels as they were. Rows are numbered bottom-up, as stored.
bool decodeRle8(const Span& data, const VideoFormat& format, std::vector<quint8>* indexes, QString* error)
{
    qint64 x = 0;
    qint64 y = 0;
    // Pixels past the row's end or above the top are dropped, but x still advances, so a run that
    // overflows a row does not wrap into the next.
    auto put = [&](quint8 index) {
        if (x < format.width && y < format.height)
            (*indexes)[size_t(y * format.width + x)] = index;
        ++x;
    };
    qint64 at = 0;
    // A lone trailing byte that cannot form a code pair is ignored.
    while (data.has(at, 2)) {
        const quint8 count = data.u8(at);
        const quint8 value = data.u8(at + 1);
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(value);
            continue;
        }
        // A zero count makes the second byte an escape code.
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return true;
        // Moves x right by the first byte and y by the second; rows count bottom-up, so a larger y
        // is higher in the picture.
        case 2: // move right and up without drawing
            if (!data.has(at, 2)) {
                *error = QStringLiteral("a compressed frame ends inside a move");
                return false;
            }
            x += data.u8(at);
            y += data.u8(at + 1);
            at += 2;
            break;
        // Escape values of 3 and more are literal counts: 00 03 a b c pad draws three pixels and
        // skips four bytes.
        default: // a run of literal indexes, padded to an even length
            if (!data.has(at, value)) {
                *error = QStringLiteral("a compressed frame ends inside a run of %1 pixels").arg(value);
                return false;
            }
            for (int i = 0; i < value; ++i)
                put(data.u8(at + i));
            at += value + (value & 1);
            break;
        }
    }
    // Data that stops without an end-of-bitmap code has drawn what it holds.
    return true;
}

// Converts the whole index buffer through the colour table and turns stored rows into picture
// rows.
QImage picture(const std::vector<quint8>& indexes, const VideoFormat& format)
{
    QImage frame(int(format.width), int(format.height), QImage::Format_RGB32);
    for (qint64 stored = 0; stored < format.height; ++stored) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(int(pictureRow(format, stored))));
        for (qint64 x = 0; x < format.width; ++x)
            line[x] = paletteColour(format, indexes[size_t(stored * format.width + x)]);
    }
    return frame;
}

bool decodeFrames(const std::vector<Span>& chunks, const VideoFormat& format, AviClip* clip, QString* error)
{
    // Checked before anything is allocated; frame count times picture size is the total cap.
    if (qint64(chunks.size()) * format.width * format.height > kMaxDecodedPixels) {
        *error = QStringLiteral("the clip is too large to play (%1 frames of %2 x %3)")
                     .arg(chunks.size())
                     .arg(format.width)
                     .arg(format.height);
        return false;
    }
    // Shared by every RLE frame and starting at index 0, so pixels the first frame never draws
    // show colour 0.
    std::vector<quint8> indexes(size_t(format.width * format.height), 0);
    for (size_t n = 0; n < chunks.size(); ++n) {
        QString frameError;
        QImage frame;
        // A failed frame leaves frameError set, and the check below stops the clip at that frame.
        if (format.compression == kBiRle8) {
            if (decodeRle8(chunks[n], format, &indexes, &frameError))
                frame = picture(indexes, format);
        } else {
            frame = QImage(int(format.width), int(format.height), QImage::Format_RGB32);
            if (!decodeRgb(chunks[n], format, &frame, &frameError))
                frame = QImage();
        }
        if (!frameError.isEmpty()) {
            *error = QStringLiteral("frame %1: %2").arg(n + 1).arg(frameError);
            return false;
        }
        clip->frames.append(frame);
    }
    return true;
}

} // namespace

bool ReadAviClip(const QByteArray& data, AviClip* clip, QString* error)
{
    *clip = AviClip();
    // The chunk walks report failure only by setting *error, so it must start empty.
    error->clear();
    const Span file(data, 0, data.size());
    // A RIFF file opens with 'RIFF', a length and the form type, 'AVI ' here.
    if (!file.has(0, 12) || file.u32(0) != fourcc("RIFF") || file.u32(8) != fourcc("AVI ")) {
        *error = QStringLiteral("this is not an AVI clip");
        return false;
    }
    // The length counts from byte 8 and includes the 4-byte form type, so the chunks take
    // riffLength - 4 bytes from byte 12.
    const qint64 riffLength = file.u32(4);
    if (!file.has(8, riffLength)) {
        *error = QStringLiteral("the clip is truncated: it announces %1 bytes and holds %2")
                     .arg(riffLength + 8)
                     .arg(data.size());
        return false;
    }

    Headers headers;
    std::optional<Span> movi;
    ChunkWalker walker(file.sub(12, riffLength - 4));
    while (const std::optional<Chunk> chunk = walker.next(error)) {
        if (isList(*chunk, fourcc("hdrl"))) {
            if (!readHeaderList(listContents(*chunk), &headers, error))
                return false;
        } else if (isList(*chunk, fourcc("movi")) && !movi) {
            movi = listContents(*chunk);
        }
    }
    if (!error->isEmpty())
        return false;
    if (!headers.haveMainHeader || !headers.haveVideo) {
        *error = QStringLiteral("the clip has no video stream header");
        return false;
    }
    if (!movi) {
        *error = QStringLiteral("the clip has no frame list");
        return false;
    }
    std::vector<Span> chunks;
    collectFrames(*movi, headers.videoStream, false, &chunks, error);
    if (!error->isEmpty())
        return false;
    if (chunks.empty()) {
        *error = QStringLiteral("the clip has no frames");
        return false;
    }
    // Both fit in int since readFormat allowed at most 4096.
    clip->width = int(headers.format.width);
    clip->height = int(headers.format.height);
    clip->microSecPerFrame = headers.microSecPerFrame;
    if (!decodeFrames(chunks, headers.format, clip, error)) {
        *clip = AviClip();
        return false;
    }
    return true;
}

bool ReadAviFile(const QString& path, AviClip* clip, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *clip = AviClip();
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > kMaxFileSize) {
        *clip = AviClip();
        *error = QStringLiteral("%1 is too large for an animation clip (%2 bytes)").arg(path).arg(file.size());
        return false;
    }
    return ReadAviClip(file.readAll(), clip, error);
}

} // namespace platform
