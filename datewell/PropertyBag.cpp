/*
 * Named values in a list searched front to back; each write drops the name first, so it appears at
 * most once.
 */
#include "datewell/PropertyBag.h"

namespace datewell {

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    for (const auto& entry : m_values) {
        if (entry.first == name)
            return entry.second;
    }
    return defaultValue;
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    // A rewritten name moves to the end; writing its default erases an earlier stored value.
    m_values.removeIf([&name](const QPair<QString, QVariant>& entry) { return entry.first == name; });
    // Null equals Null here: an unset value matches an unset default.
    const bool bothNull = value.isNull() && defaultValue.isNull();
    // A null value with a non-null default is stored, so reading gives null, not the default.
    if (bothNull || (!value.isNull() && value == defaultValue))
        return;
    m_values.append({name, value});
}

bool PropertyBag::contains(const QString& name) const
{
    return names().contains(name);
}

QStringList PropertyBag::names() const
{
    QStringList result;
    for (const auto& entry : m_values)
        result.append(entry.first);
    return result;
}

} // namespace datewell
