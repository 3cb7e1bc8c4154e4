#pragma once

#include "datewell/Export.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace datewell {

// The container's property store: named values kept in the order they were written. Reading a
// name that is not there gives the default the reader names; writing a value equal to its default
// leaves the name out, so a store holds only what differs from a new control.
class DATEWELL_EXPORT PropertyBag
{
public:
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = QVariant()) const;
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = QVariant());

    bool contains(const QString& name) const;
    // The stored names in the order they were written.
    QStringList names() const;

private:
    QList<QPair<QString, QVariant>> m_values;
};

} // namespace datewell
