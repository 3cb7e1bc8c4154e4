#pragma once

// The workbook file as it was read: every record of every substream and every other stream of the
// compound file. The model holds only the cells Plandeck edits; a save writes everything else back
// from here, so that what the engine does not understand survives a save unchanged.

#include "storage/xls/Workbook.h"

#include <QByteArray>
#include <vector>

namespace xls {

struct KeptRecord
{
    quint16 id = 0;
    QByteArray data;
};

// One BOUNDSHEET entry and its substream.
struct KeptTab
{
    QByteArray boundSheet;       // the BOUNDSHEET data as read (position, visibility, kind, name)
    QByteArray substream;        // BOF to EOF, embedded chart substreams included
    qsizetype streamOffset = 0;  // where the substream began; INDEX offsets count from the stream start
    bool worksheet = false;      // sheets of other kinds (charts, macros) are only ever copied
    QString name;
    QByteArray digest;           // SheetDigest of the model the reader made of a worksheet
};

// A stream or storage of the compound file other than the Workbook stream.
struct KeptEntry
{
    QByteArray name;
    bool storage = false;
    QByteArray data;                 // a stream's bytes
    QByteArray classId;              // a storage's class id (16 bytes, or empty)
    std::vector<KeptEntry> children; // a storage's entries
};

struct KeptFile
{
    std::vector<KeptRecord> globals; // BOF to EOF of the globals substream; CONTINUE records stand alone
    std::vector<KeptTab> tabs;       // in BOUNDSHEET order
    int activeTab = 0;
    QByteArray workbookStreamName = "Workbook";
    QByteArray rootClassId;
    std::vector<KeptEntry> entries; // the root's other entries
};

} // namespace xls
