#pragma once

#include <QByteArray>

namespace xls::ole2 {

// True when the bytes start with the compound-file signature.
bool IsCompoundFile(const QByteArray& bytes);

// The Workbook stream of an OLE2 compound file. Throws XlsError when the bytes are not a compound
// file, when the stream is missing, or when it belongs to an older (BIFF5) workbook.
QByteArray ReadWorkbookStream(const QByteArray& file);

// A compound file holding the given bytes as its one "Workbook" stream.
QByteArray WrapWorkbookStream(const QByteArray& stream);

} // namespace xls::ole2
