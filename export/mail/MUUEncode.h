#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

class QIODevice;

// The uuencode block that carries a week document inside the plain text of a message:
//   "begin 664 " + file name, LF
//   one data line per 45 bytes and one more for the remainder (which may be empty), LF each
//   "`" LF, "end" LF
// A data line is a length character followed by four characters per three bytes; the last line is
// padded with spaces (not zero bytes) up to a multiple of three, and every character of value 32
// is written as a grave accent. Lines end with a bare LF.
namespace MUUEncode {

// A file that could not be opened or read; the description is the system's, after the path.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const QString& description);
    QString description() const { return m_description; }

private:
    QString m_description;
};

// The block for the file at path, in memory.
QByteArray UUEncodeFile(const QString& path);

// Writes the block for the file at path to out as it reads the file, piece by piece: memory stays
// the same whatever the file's size. Throws FileError when the file cannot be read and when out
// refuses a write.
void UUEncodeFile(const QString& path, QIODevice& out);

} // namespace MUUEncode
