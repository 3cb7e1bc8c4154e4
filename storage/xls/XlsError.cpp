/*
 * Keeps the message in std::runtime_error as UTF-8 and turns it back into a QString on request.
 */
#include "storage/xls/XlsFile.h"

namespace xls {

XlsError::XlsError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString XlsError::message() const
{
    return QString::fromStdString(what());
}

} // namespace xls
