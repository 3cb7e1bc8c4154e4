/*
 * Builds an ftp::Error, whose description also serves as the exception's message.
 */
#include "export/FtpError.h"

namespace ftp {

Error::Error(int number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
      m_source(source)
{
}

} // namespace ftp
