#pragma once

// Finding formulas that may refer to a NAME record by its place in the list. Formulas name a
// defined name by its 1-based index (ptgName, and ptgNameX for this workbook's own names), so
// taking a NAME record out shifts every later one. The search walks a formula's tokens; where it
// cannot follow them to the formula's exact end, and in the parts of records it does not take
// apart, it reads every byte as a possible token. It may see a reference where there is none, but
// never misses one.

#include "storage/xls/KeptFile.h"

#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace xls::biff {

// Whether a record with formula parts (FORMULA, SHRFMLA, ARRAY, NAME, CF, CF12, DV, OBJ, BRAI,
// SXFMLA, SXFORMULA, FEAT11, LIST12, FEAT12) may refer to a name at index `first` or later.
// Records of other kinds refer to none.
bool RecordMayReferToNames(quint16 id, const char* data, qsizetype size, int first);

// The same for every record of a substream (BOF to EOF, embedded chart substreams included). A
// CONTINUE record after one with formula parts counts as part of it.
bool SubstreamMayReferToNames(const QByteArray& substream, int first);

// The same for the globals as read, leaving out the records `dropped` marks (with their CONTINUE
// records, which `dropped` marks too).
bool GlobalsMayReferToNames(const std::vector<KeptRecord>& globals, const std::vector<bool>& dropped,
                            int first);

} // namespace xls::biff
