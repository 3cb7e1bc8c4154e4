#include "app/FirstStart.h"

#include "platform/CopyMissingFiles.h"
#include "platform/CreateControl.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramLayout.h"
#include "platform/Registry.h"

#include <QDir>

namespace {

struct ComponentValue
{
    platform::RegRoot root;
    const char* key;
    const char* valueName;
    const char* value;
};

// The component's current version, in the form the installed-component checks read.
constexpr ComponentValue kShipped[] = {
    {platform::RegRoot::ClassesRoot, "Excel.Sheet\\CurVer", "", "Excel.Sheet.8"},
    {platform::RegRoot::ClassesRoot, "Word.Document\\CurVer", "", "Word.Document.8"},
    {platform::RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Internet Explorer", "Version", "1.1"},
};

} // namespace

bool PrepareProgramFolder()
{
    const QString shipped = platform::CurrentLayout().shippedFolder;
    if (shipped.isEmpty())
        return true;
    QString error;
    if (platform::CopyMissingFiles(shipped, platform::ProgramFolder(), nullptr, &error))
        return true;
    platform::MsgBox(QStringLiteral("Plandeck could not set up its folder %1:\n%2")
                         .arg(QDir::toNativeSeparators(platform::ProgramFolder()), error),
                     platform::vbCritical);
    return false;
}

void RegisterShippedComponents()
{
    for (const ComponentValue& component : kShipped) {
        const QString key = QString::fromLatin1(component.key);
        const QString name = QString::fromLatin1(component.valueName);
        if (platform::RegGetString(component.root, key, name).isEmpty())
            platform::RegSetString(component.root, key, name, QString::fromLatin1(component.value));
    }

    // The date picker of the Add Week dialog is created by class name; its library ships with the
    // program (in the program folder, or in the library folder when installed) and registers
    // itself the first time, or again when the registry names another copy. A failure here
    // surfaces as a clear message when the Add Week dialog cannot create it.
    platform::EnsureControlLibraryRegistered(platform::ControlLibraryPath());
}
