#include "platform/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace platform {

namespace {
// The pointer belongs to the user-interface thread; work running elsewhere leaves it alone (the
// code that started that work shows the hourglass).
bool hasGui()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication*>(application) != nullptr &&
           QThread::currentThread() == application->thread();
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
