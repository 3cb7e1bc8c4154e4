#include "app/WeekTitleLabel.h"

#include <QAccessibleWidget>

namespace {

class WeekTitleAccessible : public QAccessibleWidget
{
public:
    explicit WeekTitleAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return WeekTitleLabel::AccessibleName(static_cast<const QLabel*>(widget())->text());
        return QAccessibleWidget::text(kind);
    }
};

// Asked by class name, most derived first, so this answers for the week label before the
// standard label interface does.
QAccessibleInterface* weekTitleAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("WeekTitleLabel"))
        return new WeekTitleAccessible(static_cast<WeekTitleLabel*>(object));
    return nullptr;
}

} // namespace

WeekTitleLabel::WeekTitleLabel(QWidget* parent) : QLabel(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(weekTitleAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    // No accessible name of its own: the label then reports every change of its text, which is
    // when the name above changes.
}

QString WeekTitleLabel::AccessibleName(const QString& text)
{
    return QStringLiteral("Viewing Week: ") + text;
}
