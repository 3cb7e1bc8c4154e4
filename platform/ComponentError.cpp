/*
 * Builds the exception so that what() carries the description, next to the number and source.
 */
#include "platform/ComponentError.h"

namespace platform {

ComponentError::ComponentError(int number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
      m_source(source)
{
}

} // namespace platform
