#pragma once

// Walking the records of a Workbook stream without ever reading past them.

#include "storage/xls/SharedStrings.h"

#include <QByteArray>
#include <QString>

namespace xls::biff {

[[noreturn]] void damaged(const QString& what);

struct Record
{
    quint16 id = 0;
    const char* data = nullptr;
    qsizetype size = 0;
};

// Walks the records of a substream.
class RecordCursor
{
public:
    RecordCursor(const QByteArray& stream, qsizetype start);

    // The next record, or false at the end of the stream. A record whose length runs past the end
    // of the stream means the file was cut short.
    bool next(Record* record);

    // Adds the data of every CONTINUE record that directly follows to `data`.
    void takeContinues(ContinuedData* data);

    // Where the next record starts.
    qsizetype position() const { return m_pos; }

private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos;
};

// Throws the "damaged" XlsError when a record is shorter than its fixed fields.
void requireSize(const Record& record, qsizetype size, const char* name);

// ShortXLUnicodeString at `offset`: u8 count, u8 flags, characters; bounded by the record.
QString shortString(const Record& record, qsizetype offset);

} // namespace xls::biff
