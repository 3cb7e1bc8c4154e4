#include "app/FirstStart.h"
#include "app/frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plandeck"));
    QApplication::setApplicationVersion(QStringLiteral("1.1"));
    // Desktops match the window to plandeck.desktop (its name and icon) by this name.
    QApplication::setDesktopFileName(QStringLiteral("plandeck"));
    PrepareProgramFolder();
    RegisterShippedComponents();
    frmMain window;
    window.show();
    return QApplication::exec();
}
