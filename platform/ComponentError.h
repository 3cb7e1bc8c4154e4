#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// What an in-process component raises: an error number callers may test, a description meant for
// the user and the name of the component that raised it, as the program shows them in its boxes.
// Each component derives its own type so that callers catch only the failures they expect.
class ComponentError : public std::runtime_error
{
public:
    ComponentError(int number, const QString& description, const QString& source);
    int number() const { return m_number; }
    QString description() const { return m_description; }
    QString source() const { return m_source; }

private:
    int m_number;
    QString m_description;
    QString m_source;
};

} // namespace platform
