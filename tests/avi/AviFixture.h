#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>

// Assembles small AVI files byte by byte for the reader's tests, independently of the clip
// generator: the header fields are laid down here exactly as the file format describes them.
struct AviFixture
{
    int width = 0;
    int height = 0; // negative: rows stored top-down
    int bitCount = 8;
    int compression = 0;
    quint32 microSecPerFrame = 50000;
    QList<QRgb> palette;          // 8-bit clips: the colour table
    QList<QByteArray> frames;     // raw frame data as stored
    bool withIndex = true;
    QByteArray streamType = "vids";
    int streams = 1; // copies of the stream header list

    QByteArray build() const;
};

// One chunk: FOURCC, little-endian size, data, pad byte when the size is odd.
QByteArray riffChunk(const QByteArray& id, const QByteArray& data);
QByteArray riffList(const QByteArray& type, const QByteArray& contents);
QByteArray le32(quint32 value);
QByteArray le16(quint16 value);
