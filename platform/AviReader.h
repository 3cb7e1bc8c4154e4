#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace platform {

// A decoded animation clip: every frame as a picture, and the time each one stays on screen.
struct AviClip
{
    int width = 0;
    int height = 0;
    quint32 microSecPerFrame = 0;
    QList<QImage> frames;
};

// Reads a RIFF AVI clip of the kind the classic animation control plays: one video stream,
// frames uncompressed with 8 bits per pixel (palette) or 24 bits per pixel, or 8-bit RLE.
// The frames are the '00db' / '00dc' chunks of the 'movi' list in file order; an 'idx1' index
// may be present and is not needed.
//
// Every read is bounds-checked: a truncated, damaged or unsupported file gives false and a
// message in *error saying what is wrong, and never reads outside the data.
bool ReadAviClip(const QByteArray& data, AviClip* clip, QString* error);

// Reads the file at path; a file that cannot be read is an error like a damaged one.
bool ReadAviFile(const QString& path, AviClip* clip, QString* error);

} // namespace platform
