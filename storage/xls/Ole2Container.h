#pragma once

#include "storage/xls/KeptFile.h"

#include <QByteArray>

namespace xls::ole2 {

// True when the bytes start with the compound-file signature.
bool IsCompoundFile(const QByteArray& bytes);

// The Workbook stream of an OLE2 compound file. Throws XlsError when the bytes are not a compound
// file, when the stream is missing, or when it belongs to an older (BIFF5) workbook.
QByteArray ReadWorkbookStream(const QByteArray& file);

// The Workbook stream and everything else the compound file holds: the other streams and storages
// go into `kept` (entries, root class id, the stream's own spelling of "Workbook").
QByteArray ReadWorkbookStream(const QByteArray& file, KeptFile* kept);

// A compound file holding the given bytes as its Workbook stream, and when `kept` is given, every
// other stream and storage of the file it was read from, unchanged.
QByteArray WrapWorkbookStream(const QByteArray& stream, const KeptFile* kept = nullptr);

} // namespace xls::ole2
