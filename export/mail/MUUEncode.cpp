#include "export/mail/MUUEncode.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <array>
#include <vector>

namespace MUUEncode {

namespace {

constexpr qsizetype kLineBytes = 45;
// Characters of a full data line: length character, 60 data characters, LF.
constexpr qsizetype kLineChars = 1 + kLineBytes / 3 * 4 + 1;
// Input read per piece: whole lines only, so that only the last piece has a short line.
constexpr qsizetype kPieceLines = 1024;
constexpr qsizetype kPieceBytes = kPieceLines * kLineBytes;

// The character for a 6-bit value: 32 + value, with 32 itself written as a grave accent.
constexpr std::array<char, 64> kCharacters = [] {
    std::array<char, 64> table{};
    table[0] = '`';
    for (int value = 1; value < 64; ++value)
        table[value] = static_cast<char>(32 + value);
    return table;
}();

// Appends the four characters for three bytes at out, returns the position after them.
char* encodeGroup(const unsigned char* in, char* out)
{
    const unsigned b1 = in[0], b2 = in[1], b3 = in[2];
    out[0] = kCharacters[b1 >> 2];
    out[1] = kCharacters[((b1 & 3) << 4) | (b2 >> 4)];
    out[2] = kCharacters[((b2 & 15) << 2) | (b3 >> 6)];
    out[3] = kCharacters[b3 & 63];
    return out + 4;
}

// Encodes one data line of `count` bytes (0 to 45). A short line is padded with spaces.
char* encodeLine(const unsigned char* in, qsizetype count, char* out)
{
    *out++ = kCharacters[count];
    const qsizetype whole = count / 3 * 3;
    for (qsizetype i = 0; i < whole; i += 3)
        out = encodeGroup(in + i, out);
    if (const qsizetype rest = count - whole) {
        unsigned char padded[3] = {' ', ' ', ' '};
        for (qsizetype i = 0; i < rest; ++i)
            padded[i] = in[whole + i];
        out = encodeGroup(padded, out);
    }
    *out++ = '\n';
    return out;
}

// The file's name without its folder; both separators count, so a path written either way works.
QByteArray fileName(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return QFile::encodeName(path.mid(slash + 1));
}

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw FileError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason));
}

void write(QIODevice& out, const char* data, qsizetype size, const QString& path)
{
    if (out.write(data, size) != size)
        fail(path, out.errorString());
}

// Reads until the buffer is full or the file ends; returns the bytes read.
qsizetype readPiece(QFile& file, unsigned char* buffer, qsizetype size, const QString& path)
{
    qsizetype filled = 0;
    while (filled < size) {
        const qint64 got = file.read(reinterpret_cast<char*>(buffer) + filled, size - filled);
        if (got < 0)
            fail(path, file.errorString());
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}

} // namespace

FileError::FileError(const QString& description)
    : std::runtime_error(description.toStdString()), m_description(description)
{
}

void UUEncodeFile(const QString& path, QIODevice& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());

    const QByteArray header = "begin 664 " + fileName(path) + '\n';
    write(out, header.constData(), header.size(), path);

    std::vector<unsigned char> input(kPieceBytes);
    std::vector<char> output(kPieceLines * kLineChars + kLineChars);
    // The lines follow the bytes actually read, so the block stays well formed even when the file
    // changes length while it is read.
    for (;;) {
        const qsizetype got = readPiece(file, input.data(), kPieceBytes, path);
        char* end = output.data();
        qsizetype done = 0;
        for (; got - done >= kLineBytes; done += kLineBytes)
            end = encodeLine(input.data() + done, kLineBytes, end);
        const bool last = got < kPieceBytes;
        // The remainder line is written even when empty: a length that is a multiple of 45 ends
        // with a zero-length data line before the terminator.
        if (last)
            end = encodeLine(input.data() + done, got - done, end);
        write(out, output.data(), end - output.data(), path);
        if (last)
            break;
    }
    file.close();

    static constexpr char kTrailer[] = "`\nend\n";
    write(out, kTrailer, sizeof kTrailer - 1, path);
}

QByteArray UUEncodeFile(const QString& path)
{
    QByteArray block;
    QBuffer buffer(&block);
    buffer.open(QIODevice::WriteOnly);
    UUEncodeFile(path, buffer);
    return block;
}

} // namespace MUUEncode
