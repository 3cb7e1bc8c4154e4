#include "app/FirstStart.h"

#include "platform/CreateControl.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"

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

QString RegisterShippedComponents()
{
    QString failure;
    for (const ComponentValue& component : kShipped) {
        const QString key = QString::fromLatin1(component.key);
        const QString name = QString::fromLatin1(component.valueName);
        QString error;
        if (platform::RegGetString(component.root, key, name).isEmpty() &&
            !platform::RegSetString(component.root, key, name, QString::fromLatin1(component.value),
                                    &error) &&
            failure.isEmpty())
            failure = error;
    }

    // The date picker of the Add Week dialog is created by class name; its library ships in the
    // program folder and registers itself the first time (or again when it has been moved). A
    // failure here surfaces as a clear message when the Add Week dialog cannot create it.
    platform::EnsureControlLibraryRegistered(platform::ProgramPath(QStringLiteral("libdatewell.so")));

    if (failure.isEmpty())
        return QString();
    return failure +
           QStringLiteral("\n\nPlandeck records there which of its components are installed. Until it "
                          "can, saving and adding weeks will say that the spreadsheet component is "
                          "not installed.");
}
