#pragma once

#include <QString>
#include <stdexcept>

namespace datewell {

// The error a property setter or method of the library raises: an automation error number, the
// component that raised it and a description. It is thrown through the property's WRITE function,
// so a host writing a property through QObject::setProperty or QMetaProperty::write sees it too.
// The class is defined here in full so that a host that only loads the library can catch it.
class __attribute__((visibility("default"))) AutomationError : public std::runtime_error
{
public:
    AutomationError(long number, const QString& source, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_source(source),
          m_description(description)
    {
    }

    long number() const { return m_number; }
    QString source() const { return m_source; }
    QString description() const { return m_description; }

private:
    long m_number;
    QString m_source;
    QString m_description;
};

// Numbers the library raises.
constexpr long kErrTypeMismatch = 13;
constexpr long kErrInvalidPropertyValue = 380;
constexpr long kErrInvalidMonth = static_cast<long>(0x80040001L);
constexpr long kErrInvalidYear = static_cast<long>(0x80040002L);

} // namespace datewell
