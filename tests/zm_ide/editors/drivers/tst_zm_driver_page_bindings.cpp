// The binding tables of the data-source editor pages, every binding of every page: the field key
// is one the page's settings table has (a renamed key fails here, not in the user's hands), an
// edit made as the user makes it (typing into a line edit, stepping a combo box with the arrow
// keys, clicking a check box, after enabling it as the user does) stores a value other than the
// default and announces it as the binding says, and a page opened on settings that hold that value
// shows the control as the edited one was.

#include "zm_ide/editors/drivers/zm_driver_editor_page.h"

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_settings_field_table.h"
#include "tests/zm_ide/editors/drivers/zm_driver_page_kinds.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QValidator>
#include <QtTest>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

using namespace zm_driver_pages_test;

namespace {

// What the user sees of a bound control.
QString shown(QWidget* control)
{
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        return spin->text();
    if (auto* box = qobject_cast<QAbstractButton*>(control))
        return box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto* group = qobject_cast<QGroupBox*>(control))
        return group->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto* text = qobject_cast<QTextEdit*>(control))
        return text->toPlainText();
    return QStringLiteral("<control of class %1>").arg(control->metaObject()->className());
}

// Typed as the user types: the first of a few texts the line's validator takes whole that differs
// from what it shows ("42" for a number whose range ends below 4321, as a Modbus device id).
bool typeOther(QLineEdit* line)
{
    for (const char* candidate : {"4321", "42", "10.9.8.7", "10.9.8.7:15", "Pump 2"}) {
        QString text = QString::fromLatin1(candidate);
        int position = 0;
        if (text == line->text() ||
            (line->validator() &&
             line->validator()->validate(text, position) != QValidator::Acceptable))
            continue;
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
        return line->text() == text;
    }
    return false;
}

// Stepped with the arrow keys to the neighbouring item. A list of one item gets a second one
// first, as a serial port that appears on the machine.
bool selectOther(QComboBox* combo)
{
    if (combo->count() < 2)
        combo->addItem(QStringLiteral("/dev/ttyZM-bound"));
    const int before = combo->currentIndex();
    combo->setFocus();
    QTest::keyClick(combo, before + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
    return combo->currentIndex() != before;
}

// A control the user enters a value in: not a command button, not a read-only log, not a
// spin box's own line, not one the page hides.
bool takesAValue(QWidget* w)
{
    if (w->isHidden() || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
        return false;
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->isCheckable() && !qobject_cast<QToolButton*>(w);
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->isCheckable();
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w);
}

// A control in a checkable group that is off is enabled as the user enables it: by clicking the
// group's box.
void enableAsTheUser(QWidget* control)
{
    for (QWidget* w = control->parentWidget(); w && !control->isEnabled(); w = w->parentWidget()) {
        auto* group = qobject_cast<QGroupBox*>(w);
        if (group && group->isCheckable() && !group->isChecked()) {
            group->setChecked(true);
            emit group->clicked(true);
        }
    }
}

bool editAsTheUser(QWidget* control)
{
    if (auto* box = qobject_cast<QAbstractButton*>(control)) {
        const bool before = box->isChecked();
        box->click();
        return box->isChecked() != before;
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setChecked(!group->isChecked());
        emit group->clicked(group->isChecked());
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return typeOther(line);
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return selectOther(combo);
    if (auto* text = qobject_cast<QTextEdit*>(control)) {
        text->setFocus();
        QTest::keyClicks(text, "SELECT 1");
        return text->toPlainText() == QLatin1String("SELECT 1");
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        // One step up with the arrow key, or down from the top of the range (a default that is
        // the highest value the field takes).
        const QString before = spin->text();
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_Up);
        if (spin->text() == before)
            QTest::keyClick(spin, Qt::Key_Down);
        return spin->text() != before;
    }
    return false;
}

const PageKind& pageKindNamed(const QString& name)
{
    for (const PageKind& pageKind : pageKinds()) {
        if (name == QLatin1String(pageKind.name))
            return pageKind;
    }
    qFatal("no page kind \"%s\"", qPrintable(name));
}

// The element as the project file keeps it: saved into a file, read back into a new element.
ZMCoreBaseElement* savedAndLoaded(Project& project, const PageKind& pageKind,
                                  ZMCoreBaseElement* element)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("element.xml")).toStdString();
    boost::property_tree::ptree saved;
    element->Save(saved, std::string());
    boost::property_tree::write_xml(file, saved);
    boost::property_tree::ptree read;
    boost::property_tree::read_xml(file, read);
    ZMCoreBaseElement* loaded = pageKind.make(project);
    return loaded->Load(read, std::string()) ? loaded : nullptr;
}

} // namespace

class DriverPageBindingsTest : public QObject
{
    Q_OBJECT

private slots:
    // A binding copied from its neighbour and not quite adapted would show one field twice and
    // leave another unedited.
    void everyPageBindsEachControlAndEachFieldOnce()
    {
        for (const PageKind& pageKind : pageKinds()) {
            auto project = projectWithDictionaries();
            TabView tabs;
            auto page = pageKind.open(*project, pageKind.make(*project), tabs);
            QSet<QByteArray> controls;
            QSet<QByteArray> keys;
            for (const auto& b : binderOf(page)->Bindings()) {
                QVERIFY2(!controls.contains(b.control), b.control);
                QVERIFY2(!keys.contains(b.key), b.key);
                controls << b.control;
                keys << b.key;
            }
        }
    }

    // A control added to a page without its binding entry would show a value it never fills
    // and never write back what the user enters: every control the user can enter a value in is
    // bound or one the page handles itself (named in its form-widget list), but for the boxes
    // named here, each with the code that handles it.
    void everyDataEntryControlIsBoundOrHandledByItsPage()
    {
        struct Handled
        {
            const char* page;
            const char* control;
            const char* why;
        };
        static const Handled kHandledApart[] = {
            {"Modbus TCP", "gbExternalSourses", "the frame's OnExternalSourcesClicked"},
            {"Modbus RTU", "gbExternalSourses", "the frame's SelectExclusiveSource"},
            {"Modbus RTU", "gbRTU", "exclusive with the external sources: SelectExclusiveSource"},
            {"RW driver", "gbExternalSourses", "the frame's OnExternalSourcesClicked"},
            {"Modbus register", "gbProcessing",
             "shows the processing form: on_gbProcessing_toggled"},
            {"RW tag", "gbProcessing", "shows the processing form: on_gbProcessing_toggled"},
            {"generator", "gbProcessing", "shows the processing form: on_gbProcessing_toggled"},
            {"SQL query", "gbProcessing", "shows the processing form: on_gbProcessing_toggled"},
        };
        QSet<const Handled*> used;
        const auto handledApart = [&used](const char* page, const QString& control) {
            for (const Handled& h : kHandledApart) {
                if (qstrcmp(h.page, page) == 0 && control == h.control) {
                    used << &h;
                    return true;
                }
            }
            return false;
        };
        for (const PageKind& pageKind : pageKinds()) {
            auto project = projectWithDictionaries();
            TabView tabs;
            auto page = pageKind.open(*project, pageKind.make(*project), tabs);
            const QList<QWidget*>& form =
                qobject_cast<ZMDriverEditorPage*>(page.get())->FormWidgets();
            for (QWidget* w : page->findChildren<QWidget*>()) {
                // The line an editable box types into is that box's own.
                auto* box = qobject_cast<QComboBox*>(w->parentWidget());
                const bool boxLine = box && box->lineEdit() == w && form.contains(box);
                if (!takesAValue(w) || form.contains(w) || boxLine ||
                    handledApart(pageKind.name, w->objectName()))
                    continue;
                QFAIL(qPrintable(
                    QStringLiteral("%1: the %2 \"%3\" is neither bound nor handled "
                                   "by the page")
                        .arg(pageKind.name, w->metaObject()->className(), w->objectName())));
            }
        }
        // A box named here that no page has any more leaves the list.
        for (const Handled& h : kHandledApart)
            QVERIFY2(used.contains(&h), qPrintable(QStringLiteral("%1 %2").arg(h.page, h.control)));
    }

    // A released page keeps its form quiet while the tab closes; a bound control left out of the
    // form's list would still write into the element.
    void everyBoundControlFallsSilentWhenThePageIsReleased()
    {
        for (const PageKind& pageKind : pageKinds()) {
            auto project = projectWithDictionaries();
            TabView tabs;
            auto page = pageKind.open(*project, pageKind.make(*project), tabs);
            qobject_cast<ZMDriverEditorPage*>(page.get())->ReleaseAll();
            const zm_driver_pages::FieldBinder* binder = binderOf(page);
            for (std::size_t i = 0; i < binder->Bindings().size(); ++i) {
                const QByteArray where =
                    QByteArray(pageKind.name) + " " + binder->Bindings()[i].control;
                QVERIFY2(binder->Control(i)->signalsBlocked(), where.constData());
            }
        }
    }

    void everyBindingStoresWhatTheUserEntersAndShowsWhatIsStored_data()
    {
        QTest::addColumn<int>("kindIndex");
        QTest::addColumn<int>("binding");
        // The bindings are counted on a page of each kind, so a new binding gets its row here.
        for (int k = 0; k < int(pageKinds().size()); ++k) {
            auto project = projectWithDictionaries();
            TabView tabs;
            const PageKind& pageKind = pageKinds()[k];
            auto page = pageKind.open(*project, pageKind.make(*project), tabs);
            QVERIFY2(binderOf(page), pageKind.name);
            const auto& bindings = binderOf(page)->Bindings();
            for (int i = 0; i < int(bindings.size()); ++i)
                QTest::addRow("%s %s", pageKind.name, bindings[i].control) << k << i;
        }
    }
    void everyBindingStoresWhatTheUserEntersAndShowsWhatIsStored()
    {
        QFETCH(int, kindIndex);
        QFETCH(int, binding);
        const PageKind& pageKind = pageKinds()[kindIndex];
        auto owner = projectWithDictionaries();
        Project& project = *owner;
        TabView tabs;
        ZMCoreBaseElement* edited = pageKind.make(project);
        auto page = pageKind.open(project, edited, tabs);
        const zm_driver_pages::FieldBinding& b = binderOf(page)->Bindings()[binding];
        QWidget* control = binderOf(page)->Control(binding);

        enableAsTheUser(control);
        QVERIFY2(control->isEnabled(), b.control);
        project.m_Core.SetModified(false);
        tabs.m_lNames.clear();
        QString before;
        QVERIFY2(pageKind.read(edited, b.key, &before), b.key);
        QVERIFY2(editAsTheUser(control), b.control);
        QString after;
        QVERIFY(pageKind.read(edited, b.key, &after));
        QVERIFY2(after != before, qPrintable(QStringLiteral("%1 still %2").arg(b.key, before)));
        if (qobject_cast<QLineEdit*>(control) || qobject_cast<QTextEdit*>(control))
            QCOMPARE(after, shown(control));
        QVERIFY(project.m_Core.IsModified());
        const bool fullUpdate = b.announce == zm_driver_pages::Announce::Everything;
        QCOMPARE(!tabs.m_lNames.isEmpty(), fullUpdate);

        // Another element holding the value, stored by key: its page shows it.
        ZMCoreBaseElement* loaded = pageKind.make(project);
        QVERIFY(pageKind.store(loaded, b.key, after));
        auto other = pageKind.open(project, loaded, tabs);
        QCOMPARE(shown(binderOf(other)->Control(binding)), shown(control));
    }

    // A number field made from a settings row (a spin box, a line of whole numbers) drops no key:
    // a text it cannot take shows as typed, is not stored (what its keys stored on the way
    // neither) and the status bar says why; a number it holds is stored as typed. Typed into the
    // page in a main window, Return ending the edit; the value read from the settings and from the
    // element saved into a file.
    void aNumberAFieldCannotHoldIsToldAndNotStored_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("told");
        const auto row = [](const char* page, const char* name, const char* control,
                            const char* key, const char* typed, double stored,
                            const QString& told) {
            QTest::addRow("%s, %s", page, name)
                << page << control << key << typed << stored << told;
        };
        const QString whole = QStringLiteral("is not a whole number");
        const QString outside = QStringLiteral("is outside the range %1 to %2");
        const auto amplitude = [](const QString& why) {
            return QStringLiteral("\"Amplitude\": %1; the value stays 10.00.").arg(why);
        };
        const auto period = [](const QString& why) {
            return QStringLiteral("\"Period (ms)\": %1; the value stays 1000.").arg(why);
        };
        const auto phase = [](const QString& why) {
            return QStringLiteral("\"Phase\": %1; the value stays 0.").arg(why);
        };
        row("generator", "amplitude, a third decimal", "dsbAmplitude", "amplitude", "0.125", 10,
            amplitude("0.125 has more decimals than the 2 this field takes"));
        row("generator", "amplitude past 65535", "dsbAmplitude", "amplitude", "65536", 10,
            amplitude("65536 " + QStringLiteral("is outside the range 0 to 65535")));
        row("generator", "amplitude at 65535", "dsbAmplitude", "amplitude", "65535", 65535, "");
        row("generator", "amplitude that fits", "dsbAmplitude", "amplitude", "0.25", 0.25, "");
        row("generator", "period, a fraction", "sbPeriodMs", "period_ms", "12.5", 1000,
            period("12.5 " + whole));
        row("generator", "period, past its range", "sbPeriodMs", "period_ms", "10000001", 1000,
            period("10000001 " + outside.arg(1).arg(10000000)));
        row("generator", "period that fits", "sbPeriodMs", "period_ms", "250", 250, "");
        row("generator", "phase, a fraction", "sbPhase", "phase", "1.5", 0, phase("1.5 " + whole));
        row("generator", "phase, past its range", "sbPhase", "phase", "16777216", 0,
            phase("16777216 " + outside.arg(0).arg(16777215)));
        row("generator", "phase past a turn", "sbPhase", "phase", "16777215", 16777215, "");
        row("generator", "phase that fits", "sbPhase", "phase", "45", 45, "");
        const auto frequency = [](const QString& why) {
            return QStringLiteral("\"Frequency (Hz)\": %1; the value stays 1.0000.").arg(why);
        };
        row("generator", "frequency, a fifth decimal", "dsbFrequency", "period_ms", "2.12345", 1000,
            frequency("2.12345 has more decimals than the 4 this field takes"));
        row("generator", "frequency, past its range", "dsbFrequency", "period_ms", "16777216", 1000,
            frequency("16777216 " + outside.arg(0.0001).arg(16777215)));
        // Above 2000 Hz the nearest whole period is 0 ms, which is stored as typed: the runtime
        // refuses it, and the export warns.
        row("generator", "frequency above 2000 Hz", "dsbFrequency", "period_ms", "2500", 0, "");
        row("generator", "frequency that fits", "dsbFrequency", "period_ms", "4", 250, "");
        const auto told = [](const char* field, const QString& why, const char* kept) {
            return QStringLiteral("\"%1\": %2; the value stays %3.").arg(field, why, kept);
        };
        row("Modbus TCP", "port, a fraction", "lePort1", "port1", "1.5", 502,
            told("Port 1", "1.5 " + whole, "502"));
        // No range on the page: the plug-in refuses a port it cannot connect to, naming it.
        row("Modbus TCP", "port past 16 bits", "lePort1", "port1", "70000", 70000, "");
        row("Modbus TCP", "port 0", "lePort1", "port1", "0", 0, "");
        // Keys a line once dropped, storing what was left ("1e3" as 13, "0x1F" as 1, "-5" as 5).
        const QString notRead = QStringLiteral("is not a number this field reads: it takes "
                                               "decimal digits");
        row("Modbus TCP", "port, an exponent", "lePort1", "port1", "1e3", 502,
            told("Port 1", "1e3 " + notRead, "502"));
        row("Modbus TCP", "port, a plus", "lePort1", "port1", "+7", 502,
            told("Port 1", "+7 " + notRead, "502"));
        row("Modbus TCP", "device, hexadecimal", "leDeviceID", "device_id", "0x1F", 1,
            told("Device ID", "0x1F " + notRead, "1"));
        row("Modbus TCP", "device, negative", "leDeviceID", "device_id", "-5", 1,
            told("Device ID", "-5 " + outside.arg(0).arg(2147483647), "1"));
        row("Modbus TCP", "device, zero with a minus sign", "leDeviceID", "device_id", "-0", 0, "");
        row("Modbus register", "address, a comma", "leRegisterAddress", "address", "12,5", 0,
            told("Register Address", "12,5 " + notRead, "0"));
        // A plain box of decimals took the separator out: "1,5" was stored as 15.
        row("generator", "amplitude, a comma", "dsbAmplitude", "amplitude", "1,5", 10,
            amplitude("1,5 " + notRead));
        // Spaces around the digits: the line stored nothing and told nothing.
        row("Modbus TCP", "port, spaces around", "lePort1", "port1", " 5020 ", 5020, "");
        row("Modbus register", "address, spaces around", "leRegisterAddress", "address", " 12 ", 12,
            "");
        row("Modbus TCP", "port that fits", "lePort1", "port1", "5020", 5020, "");
        row("Modbus TCP", "device past one byte", "leDeviceID", "device_id", "300", 300, "");
        row("Modbus TCP", "device that fits", "leDeviceID", "device_id", "247", 247, "");
        row("Modbus register", "address, a fraction", "leRegisterAddress", "address", "2.5", 0,
            told("Register Address", "2.5 " + whole, "0"));
        // No 16-bit bound on the page: the plug-in refuses an address past the protocol's,
        // naming it.
        row("Modbus register", "address past 16 bits", "leRegisterAddress", "address", "65536",
            65536, "");
        row("Modbus register", "address, past 32 bits", "leRegisterAddress", "address",
            "2147483648", 0,
            told("Register Address", "2147483648 " + outside.arg(0).arg(2147483647), "0"));
        row("Modbus register", "address, negative", "leRegisterAddress", "address", "-1", 0,
            told("Register Address", "-1 " + outside.arg(0).arg(2147483647), "0"));
        row("Modbus register", "address that fits", "leRegisterAddress", "address", "40001", 40001,
            "");
        row("RW tag", "word, a fraction", "leW0", "w0", "1.5", 0, told("W0", "1.5 " + whole, "0"));
        row("RW tag", "word that fits", "leW0", "w0", "-7", -7, "");
    }
    void aNumberAFieldCannotHoldIsToldAndNotStored()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, told);
        const PageKind& pageKind = pageKindNamed(page);
        auto project = projectWithDictionaries();
        TabView tabs;
        ZMCoreBaseElement* edited = pageKind.make(*project);
        QMainWindow window;
        window.setCentralWidget(pageKind.open(*project, edited, tabs).release());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* box = window.findChild<QWidget*>(control);
        QVERIFY(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        QCOMPARE(shown(box), typed);
        QTest::keyClick(box, Qt::Key_Return);

        const QByteArray field = key.toLatin1();
        QString text;
        QVERIFY(pageKind.read(edited, field.constData(), &text));
        QCOMPARE(text.toDouble(), stored);
        QCOMPARE(window.statusBar()->currentMessage(), told);
        if (!told.isEmpty())
            QCOMPARE(shown(box), told.section(QLatin1String("stays "), 1).chopped(1));
        ZMCoreBaseElement* loaded = savedAndLoaded(*project, pageKind, edited);
        QVERIFY(loaded);
        QVERIFY(pageKind.read(loaded, field.constData(), &text));
        QCOMPARE(text.toDouble(), stored);
    }

    // An address line keeps every key, and an edit that ends on a text that is no address (a
    // number past 255, a letter, three numbers, a port past the range) takes the address back and
    // says why, as the port line beside it does. The line once dropped such keys without a word
    // ("300" became "30", another device) or took the text for the export to refuse much later.
    void anAddressAFieldCannotReadIsToldAndNotStored_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("start"); // stored before the page opens; empty: the default
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("told");
        const QString address = QStringLiteral(
            "is not an address: it takes four numbers 0 to 255 joined by dots, as 192.168.1.10");
        const QString bound = QStringLiteral(
            "is not an address and port: it takes four numbers 0 to 255 joined by dots, a colon "
            "and a port 0 to 65535, as 192.168.1.10:9090");
        const auto told = [](const char* field, const char* typed, const QString& why,
                             const char* kept) {
            return QStringLiteral("\"%1\": %2 %3; the value stays %4.")
                .arg(field, typed, why, kept);
        };
        const auto row = [](const char* page, const char* name, const char* control,
                            const char* key, const char* start, const char* typed,
                            const char* stored, const QString& told) {
            QTest::addRow("%s, %s", page, name)
                << page << control << key << start << typed << stored << told;
        };
        const char* local = "127.0.0.1";
        // The Modbus TCP page stores any text as typed, a host name too: the export checks the
        // addresses and the plug-in refuses one it cannot connect to, naming it.
        row("Modbus TCP", "address 1, past 255 and a letter", "leIPAddress1", "ip_address1", "",
            "300.1.2.3x", "300.1.2.3x", "");
        row("Modbus TCP", "address 2, three numbers", "leIPAddress2", "ip_address2", "", "10.0.1",
            "10.0.1", "");
        row("Modbus TCP", "address 2, a host name", "leIPAddress2", "ip_address2", "", "plc-hall",
            "plc-hall", "");
        row("Modbus TCP", "address 1 that reads", "leIPAddress1", "ip_address1", "", "10.0.0.7",
            "10.0.0.7", "");
        row("RW driver", "client address, past 255", "leClientIPAddress", "cl_ip", "", "10.0.0.256",
            local, told("IP-Address", "10.0.0.256", address, local));
        row("RW driver", "client address that reads", "leClientIPAddress", "cl_ip", "",
            "192.168.1.20", "192.168.1.20", "");
        row("RW driver", "binding, a port past its range", "leBindingIP", "b_ip", "10.0.0.1:502",
            "10.0.0.1:70000", "10.0.0.1:502",
            told("IP-Address (Binding)", "10.0.0.1:70000", bound, "10.0.0.1:502"));
        row("RW driver", "binding without a port", "leBindingIP", "b_ip", "10.0.0.1:502",
            "10.0.0.1", "10.0.0.1:502",
            told("IP-Address (Binding)", "10.0.0.1", bound, "10.0.0.1:502"));
        row("RW driver", "binding that reads", "leBindingIP", "b_ip", "10.0.0.1:502",
            "10.0.0.2:9091", "10.0.0.2:9091", "");
    }
    void anAddressAFieldCannotReadIsToldAndNotStored()
    {
        QFETCH(QString, page);
        const PageKind& pageKind = pageKindNamed(page);
        auto project = projectWithDictionaries();
        ZMCoreBaseElement* edited = pageKind.make(*project);
        QFETCH(QString, key);
        const QByteArray field = key.toLatin1();
        QFETCH(QString, start);
        if (!start.isEmpty())
            QVERIFY(pageKind.store(edited, field.constData(), start));
        TabView tabs;
        QMainWindow window;
        window.setCentralWidget(pageKind.open(*project, edited, tabs).release());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QFETCH(QString, control);
        auto* line = window.findChild<QLineEdit*>(control);
        QVERIFY(line);
        enableAsTheUser(line);
        line->setFocus();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QFETCH(QString, typed);
        QTest::keyClicks(line, typed);
        QCOMPARE(line->text(), typed);
        QTest::keyClick(line, Qt::Key_Return);

        QFETCH(QString, stored);
        QFETCH(QString, told);
        QString text;
        QVERIFY(pageKind.read(edited, field.constData(), &text));
        QCOMPARE(text, stored);
        QCOMPARE(window.statusBar()->currentMessage(), told);
        QCOMPARE(line->text(), stored);
    }

    // A page opened on a stored number shows every digit it holds, and an arrow step starts from
    // it, not from the number rounded to the box's decimals.
    void aStoredNumberIsShownWithEveryDigitItHolds_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stepped");
        QTest::newRow("amplitude, a third decimal") << "generator"
                                                    << "dsbAmplitude"
                                                    << "amplitude"
                                                    << "0.125"
                                                    << "0.125" << 1.125;
        QTest::newRow("amplitude, seven digits") << "generator"
                                                 << "dsbAmplitude"
                                                 << "amplitude"
                                                 << "12345.678"
                                                 << "12345.678" << 12346.678;
        QTest::newRow("amplitude, whole") << "generator"
                                          << "dsbAmplitude"
                                          << "amplitude"
                                          << "10"
                                          << "10.00" << 11.0;
    }
    void aStoredNumberIsShownWithEveryDigitItHolds()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(double, stepped);
        const PageKind& pageKind = pageKindNamed(page);
        auto project = projectWithDictionaries();
        TabView tabs;
        ZMCoreBaseElement* element = pageKind.make(*project);
        const QByteArray field = key.toLatin1();
        QVERIFY(pageKind.store(element, field.constData(), stored));
        auto opened = pageKind.open(*project, element, tabs);
        auto* box = opened->findChild<QAbstractSpinBox*>(control);
        QVERIFY(box);
        QCOMPARE(box->text(), shown);
        QString text;
        QVERIFY(pageKind.read(element, field.constData(), &text));
        QCOMPARE(text.toDouble(), stored.toDouble());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Up);
        QVERIFY(pageKind.read(element, field.constData(), &text));
        QCOMPARE(text.toDouble(), stepped);
    }

    // A number a file gives past what the page's box offers, but which means what it says (an
    // amplitude the generator takes), is shown as stored, kept by the element and saved again:
    // the box widens to hold it rather than show, and on an edit store, the end of its offer.
    void aStoredNumberPastTheBoxsOfferIsShownAndKept_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("amplitude of 70000") << "generator"
                                            << "dsbAmplitude"
                                            << "amplitude"
                                            << "70000"
                                            << "70000.00";
        QTest::newRow("amplitude of a million") << "generator"
                                                << "dsbAmplitude"
                                                << "amplitude"
                                                << "1000000"
                                                << "1000000.00";
    }
    void aStoredNumberPastTheBoxsOfferIsShownAndKept()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        const PageKind& pageKind = pageKindNamed(page);
        auto project = projectWithDictionaries();
        TabView tabs;
        ZMCoreBaseElement* element = pageKind.make(*project);
        const QByteArray field = key.toLatin1();
        pageKind.load(element, field.constData(), stored);
        auto opened = pageKind.open(*project, element, tabs);
        auto* box = opened->findChild<QAbstractSpinBox*>(control);
        QVERIFY(box);
        QCOMPARE(box->text(), shown);
        QString text;
        QVERIFY(pageKind.read(element, field.constData(), &text));
        QCOMPARE(text.toDouble(), stored.toDouble());
        ZMCoreBaseElement* loaded = savedAndLoaded(*project, pageKind, element);
        QVERIFY(loaded);
        QVERIFY(pageKind.read(loaded, field.constData(), &text));
        QCOMPARE(text.toDouble(), stored.toDouble());
    }
};

QTEST_MAIN(DriverPageBindingsTest)
#include "tst_zm_driver_page_bindings.moc"
