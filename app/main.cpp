#include "app/FirstStart.h"
#include "app/frmMain.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plandeck"));
    QApplication::setApplicationVersion(QStringLiteral("1.1"));
    // Desktops match the window to plandeck.desktop (its name and icon) by this name.
    QApplication::setDesktopFileName(QStringLiteral("plandeck"));
    PrepareProgramFolder();
    // A second start on the same program folder brings the running window forward instead: two
    // windows on one workbook would each hold an older copy of the open week.
    platform::SingleInstance instance(platform::ProgramFolder());
    if (!instance.claim())
        return 0;
    const QString registryFailure = RegisterShippedComponents();
    frmMain window;
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, &window,
                     [&window] { platform::BringToFront(window); });
    window.show();
    if (!registryFailure.isEmpty())
        platform::MsgBox(registryFailure, platform::vbCritical);
    return QApplication::exec();
}
