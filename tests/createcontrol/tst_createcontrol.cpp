// A host that knows datewell only by its file and its class names: the in-process server
// exports, registration in the registry stand-in, CreateControl, and the control's properties,
// events and errors as a host reaches them through the meta-object.
#include "TestEnvironment.h"
#include "datewell/AutomationError.h"
#include "datewell/ControlFactory.h"
#include "platform/CreateControl.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace platform;

namespace {

// The two class names a host uses to reach the calendar and its property page.
const QString kCalendar = QStringLiteral("TamarinCalendar2.Calendar");
const QString kPage = QStringLiteral("TamarinCalendar2.prpCalendar");
// The result the library's DllGetClassObject is expected to return for a class name it does not
// export.
constexpr long kClassNotAvailable = static_cast<long>(0x80040111L);

using GetClassObjectFn = long (*)(const char*, void**);
using PlainFn = long (*)();

// DATEWELL_LIBRARY is supplied by the build; canonicalFilePath resolves links and relative parts,
// so comparisons with registered paths are exact, and it returns an empty string if the file does
// not exist.
QString libraryPath()
{
    return QFileInfo(QStringLiteral(DATEWELL_LIBRARY)).canonicalFilePath();
}

// Reads the unnamed value of the class's InprocServer32 key; the tests expect an empty string once
// the key is gone.
QString inprocServer(const QString& className)
{
    return RegGetString(RegRoot::ClassesRoot, className + QStringLiteral("\\InprocServer32"), QString());
}

} // namespace

// The library and its four resolved exports are set up once in initTestCase and shared by every
// slot, which is why the library must stay loaded for the whole run.
class CreateControlTest : public QObject
{
    Q_OBJECT

private:
    QLibrary m_library;
    GetClassObjectFn m_getClassObject = nullptr;
    PlainFn m_register = nullptr;
    PlainFn m_unregister = nullptr;
    PlainFn m_canUnloadNow = nullptr;

    // Creates the control the way a host does, by class name through the registry; on failure it
    // logs CreateControl's error and returns an empty pointer, so the caller's QVERIFY fails with
    // the reason in the log.
    std::unique_ptr<QWidget> createRegistered(QWidget* parent = nullptr)
    {
        QString error;
        QWidget* control = CreateControl(kCalendar, parent, &error);
        if (!control)
            qWarning("CreateControl failed: %s", qPrintable(error));
        return std::unique_ptr<QWidget>(control);
    }

private slots:
    void initTestCase()
    {
        // A US English default locale makes "9/17/2001" in hostSetsValue read as month/day.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_library.setFileName(libraryPath());
        QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
        // Each export is found by its C name and cast to the signature the tests call it with.
        m_getClassObject = reinterpret_cast<GetClassObjectFn>(m_library.resolve("DllGetClassObject"));
        m_register = reinterpret_cast<PlainFn>(m_library.resolve("DllRegisterServer"));
        m_unregister = reinterpret_cast<PlainFn>(m_library.resolve("DllUnregisterServer"));
        m_canUnloadNow = reinterpret_cast<PlainFn>(m_library.resolve("DllCanUnloadNow"));
        QVERIFY(m_getClassObject && m_register && m_unregister && m_canUnloadNow);
    }

    // Only the two public classes are exported: the month selector is refused, the lookup is
    // case-sensitive, and an empty name is refused.
    void getClassObject_data()
    {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<bool>("known");
        QTest::newRow("calendar") << QByteArray("TamarinCalendar2.Calendar") << true;
        QTest::newRow("property page") << QByteArray("TamarinCalendar2.prpCalendar") << true;
        QTest::newRow("private month selector") << QByteArray("TamarinCalendar2.pMonthSelector") << false;
        QTest::newRow("other case") << QByteArray("tamarincalendar2.calendar") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }

    void getClassObject()
    {
        QFETCH(QByteArray, className);
        QFETCH(bool, known);
        // The out pointer starts non-null, so a refused lookup must actively set it to null rather
        // than leave it untouched.
        void* factory = reinterpret_cast<void*>(0x1);
        const long result = m_getClassObject(className.constData(), &factory);
        QCOMPARE(result, known ? 0L : kClassNotAvailable);
        QCOMPARE(factory != nullptr, known);
        if (known)
            QVERIFY(static_cast<ControlFactory*>(factory)->CreateInstance != nullptr);
    }

    // Each factory builds its own class, and the page comes titled "General".
    void factoriesCreateTheirClasses()
    {
        void* factory = nullptr;
        QCOMPARE(m_getClassObject("TamarinCalendar2.prpCalendar", &factory), 0L);
        std::unique_ptr<QWidget> page(static_cast<ControlFactory*>(factory)->CreateInstance(nullptr));
        QCOMPARE(page->metaObject()->className(), "prpCalendar");
        QCOMPARE(page->windowTitle(), QStringLiteral("General"));
        QCOMPARE(m_getClassObject("TamarinCalendar2.Calendar", &factory), 0L);
        std::unique_ptr<QWidget> control(static_cast<ControlFactory*>(factory)->CreateInstance(nullptr));
        QCOMPARE(control->metaObject()->className(), "Calendar");
    }

    // DllCanUnloadNow returns 0 with no live objects and 1 while any instance lives; with a
    // calendar and a page alive, deleting the calendar still gives 1, and only after the page is
    // deleted does it return 0 again.
    void canUnloadOnlyWithoutLiveObjects()
    {
        QCOMPARE(m_canUnloadNow(), 0L);
        void* factory = nullptr;
        QCOMPARE(m_getClassObject("TamarinCalendar2.Calendar", &factory), 0L);
        auto* control = static_cast<ControlFactory*>(factory)->CreateInstance(nullptr);
        QCOMPARE(m_canUnloadNow(), 1L);
        QCOMPARE(m_getClassObject("TamarinCalendar2.prpCalendar", &factory), 0L);
        auto* page = static_cast<ControlFactory*>(factory)->CreateInstance(nullptr);
        delete control;
        QCOMPARE(m_canUnloadNow(), 1L);
        delete page;
        QCOMPARE(m_canUnloadNow(), 0L);
    }

    void registerAndUnregister()
    {
        TestEnvironment env;
        // An unrelated component's key is seeded so that unregistering can be shown to remove only
        // the library's own keys.
        RegSetString(RegRoot::ClassesRoot, QStringLiteral("Excel.Sheet\\CurVer"), QString(), QStringLiteral("Excel.Sheet.8"));
        QCOMPARE(m_register(), 0L);
        // Registration records the library's own file as an absolute path, and the page shares it
        // with the calendar.
        QCOMPARE(QFileInfo(inprocServer(kCalendar)).canonicalFilePath(), libraryPath());
        QVERIFY(QFileInfo(inprocServer(kCalendar)).isAbsolute());
        QCOMPARE(inprocServer(kPage), inprocServer(kCalendar));
        // Registration also creates a type library key, and unregistering removes it.
        QVERIFY(RegValueExists(QStringLiteral("HKEY_CLASSES_ROOT\\TypeLib\\TamarinCalendar2\\1.0\\")));

        QCOMPARE(m_unregister(), 0L);
        QVERIFY(inprocServer(kCalendar).isEmpty());
        QVERIFY(inprocServer(kPage).isEmpty());
        QVERIFY(!RegValueExists(QStringLiteral("HKEY_CLASSES_ROOT\\TypeLib\\TamarinCalendar2\\1.0\\")));
        // Keys of other components stay.
        QCOMPARE(RegGetString(RegRoot::ClassesRoot, QStringLiteral("Excel.Sheet\\CurVer"), QString()),
                 QStringLiteral("Excel.Sheet.8"));
    }

    // The markers "@library" and "@textfile" are turned in the test body into the real library and
    // a text file; an empty path means nothing is registered.
    void createControlFailsClearly_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("registeredPath");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("not registered") << kCalendar << QString() << QStringLiteral("not registered");
        QTest::newRow("library missing") << kCalendar << QStringLiteral("/nonexistent/libdatewell.so")
                                         << QStringLiteral("missing");
        QTest::newRow("class unknown to the library") << QStringLiteral("TamarinCalendar2.Clock")
                                                      << QStringLiteral("@library") << QStringLiteral("0x80040111");
        QTest::newRow("not a library") << kCalendar << QStringLiteral("@textfile") << QStringLiteral("cannot be loaded");
    }

    void createControlFailsClearly()
    {
        QFETCH(QString, className);
        QFETCH(QString, registeredPath);
        QFETCH(QString, errorPart);
        TestEnvironment env;
        QString path = registeredPath;
        if (path == QStringLiteral("@library")) {
            path = libraryPath();
        } else if (path == QStringLiteral("@textfile")) {
            path = env.path(QStringLiteral("libfake.so"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a shared object\n");
        }
        // The "not registered" row has an empty path, so no key is written for it.
        if (!path.isEmpty())
            RegSetString(RegRoot::ClassesRoot, className + QStringLiteral("\\InprocServer32"), QString(), path);

        QWidget parent;
        QString error;
        QWidget* control = CreateControl(className, &parent, &error);
        QVERIFY(control == nullptr);
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        // A failed creation leaves no child widget behind on the parent.
        QVERIFY(parent.children().isEmpty());
    }

    void createControlAfterRegistration()
    {
        TestEnvironment env;
        QCOMPARE(m_register(), 0L);
        QWidget parent;
        // The parent's font acts as the host's ambient font, which the new control must take.
        QFont ambient(QStringLiteral("DejaVu Serif"), 13);
        parent.setFont(ambient);
        QWidget* control = createRegistered(&parent).release();
        QVERIFY(control);
        QCOMPARE(control->parentWidget(), &parent);
        QCOMPARE(control->metaObject()->className(), "Calendar");
        // A new control takes its host's font and starts Null with an empty text box.
        QCOMPARE(control->property("Font").value<QFont>().family(), ambient.family());
        // An invalid QVariant is how the control reports a Null Value.
        QVERIFY(!control->property("Value").isValid());
        QVERIFY(control->property("AllowNull").toBool());
        QCOMPARE(control->property("NullText").toString(), QStringLiteral("None"));
    }

    // EnsureControlLibraryRegistered compares the existing registration with the given library and
    // writes a new one only when it is missing, points to a file that is gone, or resolves to
    // another file.
    void ensureRegisteredRegistersOnlyWhenNeeded()
    {
        TestEnvironment env;
        QString error;
        QVERIFY2(EnsureControlLibraryRegistered(libraryPath(), kCalendar, &error), qPrintable(error));
        QCOMPARE(QFileInfo(inprocServer(kCalendar)).canonicalFilePath(), libraryPath());

        // A registration pointing at a library that is gone is renewed.
        RegSetString(RegRoot::ClassesRoot, kCalendar + QStringLiteral("\\InprocServer32"), QString(),
                     QStringLiteral("/gone/libdatewell.so"));
        QVERIFY(EnsureControlLibraryRegistered(libraryPath(), kCalendar, &error));
        QCOMPARE(QFileInfo(inprocServer(kCalendar)).canonicalFilePath(), libraryPath());

        // A registration naming the same file through a link is left as it is.
        const QString link = env.path(QStringLiteral("libdatewell.so"));
        // The link resolves to the same canonical file, so the registration is kept word for word
        // and the link path stays in the registry.
        QVERIFY(QFile::link(libraryPath(), link));
        RegSetString(RegRoot::ClassesRoot, kCalendar + QStringLiteral("\\InprocServer32"), QString(), link);
        QVERIFY(EnsureControlLibraryRegistered(libraryPath(), kCalendar, &error));
        QCOMPARE(inprocServer(kCalendar), link);

        // A registration naming another existing file (a build tree's library, another
        // installation's) gives way to the program's own library.
        const QString other = env.path(QStringLiteral("other.so"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // An existing file that is not the program's library is replaced by the library's own
        // path.
        RegSetString(RegRoot::ClassesRoot, kCalendar + QStringLiteral("\\InprocServer32"), QString(), other);
        QVERIFY(EnsureControlLibraryRegistered(libraryPath(), kCalendar, &error));
        QCOMPARE(QFileInfo(inprocServer(kCalendar)).canonicalFilePath(), libraryPath());

        // A file that is no library is reported, not registered.
        RegDeleteKey(RegRoot::ClassesRoot, kCalendar);
        QVERIFY(!EnsureControlLibraryRegistered(other, kCalendar, &error));
        QVERIFY(error.contains(QStringLiteral("cannot be loaded")));
        QVERIFY(inprocServer(kCalendar).isEmpty());
    }

    void calendarCarriesTheContract()
    {
        TestEnvironment env;
        QCOMPARE(m_register(), 0L);
        std::unique_ptr<QWidget> control = createRegistered();
        QVERIFY(control);
        const QMetaObject* meta = control->metaObject();

        // Each property must be writable and have a notify signal, so a host can both set it and
        // watch it change.
        const char* const properties[] = {"Value",      "NullText",  "DateFormat", "Alignment",   "TodayCaption",
                                          "NoneCaption", "AllowNull", "BackColor",  "ForeColor",   "Enabled",
                                          "Font",        "BorderStyle", "Appearance"};
        for (const char* name : properties) {
            const int index = meta->indexOfProperty(name);
            QVERIFY2(index >= 0, name);
            QVERIFY2(meta->property(index).isWritable(), name);
            QVERIFY2(meta->property(index).hasNotifySignal(), name);
        }

        // indexOfSignal needs the normalized signature, so the exact parameter types (short and
        // float) are part of the contract.
        const char* const signatures[] = {"AfterUpdate()", "Change()", "Click(short)", "DblClick()",
                                          "KeyDown(short,short)", "KeyPress(short)", "KeyUp(short,short)",
                                          "MouseDown(short,short,float,float)", "MouseMove(short,short,float,float)",
                                          "MouseUp(short,short,float,float)", "PropertyChanged(QString)"};
        for (const char* signature : signatures) {
            const int index = meta->indexOfSignal(signature);
            QVERIFY2(index >= 0, signature);
        }
        // ShowAbout must be a plain invokable method, not a slot or a signal.
        QVERIFY(meta->indexOfMethod("ShowAbout()") >= 0);
        QCOMPARE(meta->method(meta->indexOfMethod("ShowAbout()")).methodType(), QMetaMethod::Method);

        // Each enumeration must exist on the meta-object, and each key must have the given value.
        const struct
        {
            const char* enumeration;
            const char* key;
            int value;
        } constants[] = {{"tamBorderStyleConstants", "tamNone", 0},   {"tamBorderStyleConstants", "tamFixedSingle", 1},
                         {"tamAppearanceConstants", "tamFlat", 0},    {"tamAppearanceConstants", "tam3D", 1},
                         {"tamAlignmentConstants", "tamLeft", 0},     {"tamAlignmentConstants", "tamRight", 1},
                         {"tamAlignmentConstants", "tamCenter", 2}};
        for (const auto& constant : constants) {
            const int index = meta->indexOfEnumerator(constant.enumeration);
            QVERIFY2(index >= 0, constant.enumeration);
            QCOMPARE(meta->enumerator(index).keyToValue(constant.key), constant.value);
        }
    }

    void hostSetsValue_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("date") << QVariant(QDate(2024, 9, 17)) << QDateTime(QDate(2024, 9, 17), QTime(0, 0));
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2001, 9, 17), QTime(15, 45)))
                                       << QDateTime(QDate(2001, 9, 17), QTime(15, 45));
        // The whole part is a day count and the fraction is the time of day, so .5 gives 12:00 on
        // 15 March 2023.
        QTest::newRow("automation day count") << QVariant(45000.5) << QDateTime(QDate(2023, 3, 15), QTime(12, 0));
        // A count of 2 gives 1 January 1900, which puts day 0 at 30 December 1899.
        QTest::newRow("integer day count") << QVariant(2) << QDateTime(QDate(1900, 1, 1), QTime(0, 0));
        // For -1.25, the whole part steps back one day to 29 December, and the .25 is counted
        // forward as 06:00 rather than backward.
        QTest::newRow("negative day count keeps a positive time") << QVariant(-1.25)
                                                                   << QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        // Text is parsed in the default locale set in initTestCase, so this reads as 17 September.
        QTest::newRow("text in the user's locale") << QVariant(QStringLiteral("9/17/2001"))
                                                   << QDateTime(QDate(2001, 9, 17), QTime(0, 0));
    }

    void hostSetsValue()
    {
        QFETCH(QVariant, input);
        QFETCH(QDateTime, expected);
        TestEnvironment env;
        QCOMPARE(m_register(), 0L);
        std::unique_ptr<QWidget> control = createRegistered();
        // The string-based SIGNAL macro is used because the test knows the control only through
        // its meta-object.
        QSignalSpy afterUpdate(control.get(), SIGNAL(AfterUpdate()));
        QVERIFY(control->setProperty("Value", input));
        const QVariant value = control->property("Value");
        // A calendar day comes back as a QDate, a date with a time of day as a QDateTime.
        const bool hasTime = expected.time() != QTime(0, 0);
        QCOMPARE(value.typeId(), hasTime ? int(QMetaType::QDateTime) : int(QMetaType::QDate));
        QCOMPARE(value.toDate(), expected.date());
        QCOMPARE(value.toDateTime().time(), expected.time());
        // Each accepted write emits AfterUpdate once.
        QCOMPARE(afterUpdate.count(), 1);

        // Writing an invalid QVariant sets the control to Null, and that also counts as an update.
        QVERIFY(control->setProperty("Value", QVariant()));
        QVERIFY(!control->property("Value").isValid());
        QCOMPARE(afterUpdate.count(), 2);
    }

    void refusedWriteReportsTheError_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<long>("number");
        // Every refused Value write reports error 13, including numeric text (even though numbers
        // are accepted), empty text (unlike an invalid QVariant, which sets Null), and a day count
        // before year 100.
        QTest::newRow("30 February") << QByteArray("Value") << QVariant(QStringLiteral("2/30/2024")) << 13L;
        QTest::newRow("numeric text") << QByteArray("Value") << QVariant(QStringLiteral("45000")) << 13L;
        QTest::newRow("words") << QByteArray("Value") << QVariant(QStringLiteral("next week")) << 13L;
        QTest::newRow("empty text") << QByteArray("Value") << QVariant(QString(QLatin1String(""))) << 13L;
        QTest::newRow("before year 100") << QByteArray("Value") << QVariant(-700000.0) << 13L;
        // Alignment only takes the three values 0 to 2 listed under tamAlignmentConstants, so 7 is
        // refused with error 380.
        QTest::newRow("alignment out of range") << QByteArray("Alignment") << QVariant(7) << 380L;
    }

    void refusedWriteReportsTheError()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, input);
        QFETCH(long, number);
        TestEnvironment env;
        QCOMPARE(m_register(), 0L);
        std::unique_ptr<QWidget> control = createRegistered();
        // Known values are set first, so the checks at the end can show that a refused write
        // changed nothing.
        control->setProperty("Value", QDate(2024, 1, 5));
        control->setProperty("Alignment", 1);
        QSignalSpy afterUpdate(control.get(), SIGNAL(AfterUpdate()));
        QSignalSpy changed(control.get(), SIGNAL(PropertyChanged(QString)));

        // Through QObject::setProperty and through the meta-property alike.
        const QMetaProperty meta = control->metaObject()->property(control->metaObject()->indexOfProperty(property));
        // Both routes a host might use, QObject::setProperty and QMetaProperty::write, must let
        // the AutomationError escape to the caller.
        for (int way = 0; way < 2; ++way) {
            bool thrown = false;
            try {
                if (way == 0)
                    control->setProperty(property.constData(), input);
                else
                    meta.write(control.get(), input);
            } catch (const datewell::AutomationError& error) {
                thrown = true;
                QCOMPARE(error.number(), number);
                QCOMPARE(error.source(), QStringLiteral("tamcal"));
                QVERIFY(!error.description().isEmpty());
            }
            QVERIFY(thrown);
        }
        // After a refused write, both properties keep their earlier values, and neither
        // AfterUpdate nor PropertyChanged fires.
        QCOMPARE(control->property("Value").toDateTime(), QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
        QCOMPARE(control->property("Alignment").toInt(), 1);
        QCOMPARE(afterUpdate.count(), 0);
        QCOMPARE(changed.count(), 0);
    }
};

QTEST_MAIN(CreateControlTest)
#include "tst_createcontrol.moc"
