/*
 * Lays down the bytes of an AVI file from an AviFixture. Little-endian helpers feed RIFF chunks
 * and lists, and build nests the header list, the frame list and an optional index inside one RIFF
 * chunk.
 */
#include "AviFixture.h"

QByteArray le32(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char(value >> (8 * i)));
    return bytes;
}

QByteArray le16(quint16 value)
{
    // Takes the low two bytes of the 32-bit encoding.
    return le32(value).left(2);
}

QByteArray riffChunk(const QByteArray& id, const QByteArray& data)
{
    QByteArray chunk = id + le32(quint32(data.size())) + data;
    // An odd size gets a pad byte after the data, while the size field still counts only the data.
    if (data.size() % 2)
        chunk.append('\0');
    return chunk;
}

QByteArray riffList(const QByteArray& type, const QByteArray& contents)
{
    return riffChunk("LIST", type + contents);
}

QByteArray AviFixture::build() const
{
    QByteArray avih = le32(microSecPerFrame) + le32(0) + le32(0) + le32(withIndex ? 0x10 : 0) +
                      le32(quint32(frames.size())) + le32(0) + le32(1) + le32(0) + le32(quint32(width)) +
                      le32(quint32(qAbs(height))) + QByteArray(16, '\0');
    QByteArray strh = streamType + le32(0) + le32(0) + le16(0) + le16(0) + le32(0) + le32(microSecPerFrame) +
                      le32(1000000) + le32(0) + le32(quint32(frames.size())) + le32(0) + le32(0xFFFFFFFF) +
                      le32(0) + le16(0) + le16(0) + le16(quint16(width)) + le16(quint16(qAbs(height)));
    // The bitmap header keeps the signed height, so a negative fixture height reaches the reader
    // here; the other headers get its absolute value.
    QByteArray strf = le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(quint16(bitCount)) +
                      le32(quint32(compression)) + le32(0) + le32(0) + le32(0) + le32(quint32(palette.size())) +
                      le32(0);
    for (QRgb colour : palette)
        strf += QByteArray() + char(qBlue(colour)) + char(qGreen(colour)) + char(qRed(colour)) + '\0';
    const QByteArray strl = riffList("strl", riffChunk("strh", strh) + riffChunk("strf", strf));
    // streams copies of the same stream list let a test build a clip with several video streams.
    const QByteArray hdrl = riffList("hdrl", riffChunk("avih", avih) + strl.repeated(streams));
    const QByteArray id = compression == 0 ? QByteArray("00db") : QByteArray("00dc");
    QByteArray movi;
    QByteArray index;
    for (const QByteArray& frame : frames) {
        // Offsets count from the movi list's type field, which takes four bytes before the first
        // frame chunk; each later offset adds the whole previous chunk, header and pad included.
        index += id + le32(0x10) + le32(quint32(4 + movi.size())) + le32(quint32(frame.size()));
        movi += riffChunk(id, frame);
    }
    QByteArray body = "AVI " + hdrl + riffList("movi", movi);
    if (withIndex)
        body += riffChunk("idx1", index);
    return riffChunk("RIFF", body);
}
