// Feeds arbitrary bytes to the workbook reader: compound files through the whole reader, anything
// else as a bare Workbook stream, so that mutations reach the BIFF records without first having to
// keep a compound file intact. The reader may refuse the input with XlsError; anything else
// (a crash, a sanitizer report, another exception) is a finding.

#include "storage/xls/BiffReader.h"
#include "storage/xls/XlsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const xls::Workbook workbook = xls::ReadCompoundFileOrStream(bytes);
        (void)workbook;
    } catch (const xls::XlsError&) {
    }
    return 0;
}
