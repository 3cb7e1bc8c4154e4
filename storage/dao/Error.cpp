/*
 * Builds an Error that keeps its number and description, and hands the description to
 * std::runtime_error.
 */
#include "storage/dao/Error.h"

namespace dao {

Error::Error(int number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

} // namespace dao
