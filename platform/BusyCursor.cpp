#include "platform/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {
bool hasGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

BusyCursor::BusyCursor()
{
    if (hasGui())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    if (hasGui())
        QGuiApplication::restoreOverrideCursor();
}

bool BusyCursor::isActive()
{
    // The application's stack of override pointers is the record; any guard left alive shows in it.
    return hasGui() && QGuiApplication::overrideCursor() != nullptr;
}

} // namespace platform
