/*
 * Walks BIFF records as 4-byte headers (u16 id, u16 length) followed by their data, handing out
 * pointers into the stream rather than copies. The QByteArray given to the constructor must
 * therefore stay alive and unchanged while its records are used. Short or overrunning data ends in
 * the XlsError thrown by damaged.
 */
#include "storage/xls/RecordCursor.h"

#include "storage/xls/XlsFile.h"

namespace xls::biff {

void damaged(const QString& what)
{
    throw XlsError(QStringLiteral("The file is damaged: %1.").arg(what));
}

RecordCursor::RecordCursor(const QByteArray& stream, qsizetype start)
    : m_data(stream.constData()), m_size(stream.size()), m_pos(start)
{
}

bool RecordCursor::next(Record* record)
{
    if (m_size - m_pos < 4)
        return false;
    record->id = u16At(m_data + m_pos);
    record->size = u16At(m_data + m_pos + 2);
    // Comparing the bytes left against the length never forms a position past the end of the
    // stream.
    if (m_size - m_pos - 4 < record->size)
        damaged(QStringLiteral("it ends in the middle of a record"));
    record->data = m_data + m_pos + 4;
    m_pos += 4 + record->size;
    return true;
}

void RecordCursor::takeContinues(ContinuedData* data)
{
    // The id is peeked without consuming it, so the first record that is not CONTINUE stays for
    // the next call to next().
    while (m_size - m_pos >= 4 && u16At(m_data + m_pos) == kContinue) {
        Record record;
        next(&record);
        data->append(record.data, record.size);
    }
}

void requireSize(const Record& record, qsizetype size, const char* name)
{
    if (record.size < size)
        damaged(QStringLiteral("a %1 record is too short").arg(QLatin1String(name)));
}

QString shortString(const Record& record, qsizetype offset)
{
    if (record.size < offset + 2)
        damaged(QStringLiteral("a name runs past the end of its record"));
    const int count = quint8(record.data[offset]);
    const bool wide = record.data[offset + 1] & 0x01;
    // Bit 0 of the flag byte selects UTF-16: 5 wide characters need 10 bytes after the two header
    // bytes.
    const qsizetype bytes = qsizetype(count) * (wide ? 2 : 1);
    if (record.size - offset - 2 < bytes)
        damaged(QStringLiteral("a name runs past the end of its record"));
    const char* p = record.data + offset + 2;
    QString text(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        text[i] = wide ? QChar(u16At(p + 2 * i)) : QChar(quint8(p[i]));
    return text;
}

} // namespace xls::biff
