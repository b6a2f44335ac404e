// The Modbus driver, status variable and register pages and the generator page over a project in
// memory: what a new element shows, the number rules, the exclusive choice of the driver's own
// line or external sources, serial ports missing on this machine, the sibling check of names,
// the register type's rules, and the period and frequency of a generator.

#include "zm_ide/editors/drivers/zm_database_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_editors_registration.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_error_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_register_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_rtu_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_tcp_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_rw_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_rw_tag_editor_widget.h"
#include "zm_ide/editors/drivers/zm_generator_editor_widget.h"
#include "zm_ide/editors/drivers/zm_sql_database_editor_widget.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "tests/zm_ide/editors/drivers/zm_driver_pages_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QtTest>

#include <limits>

using namespace zm_driver_pages_test;

// Opens the editor pages over an in-memory project, works their controls as a user would, and
// compares what the controls show, what the element's settings hold and whether the project counts
// as modified. init() builds a fresh project, driver() and registerOf() put the elements under
// test into it, and openPage() ties a page to project, element and the tab view m_Tabs. Controls
// are found by object name through child(), so renaming one in a page breaks its test. Tests that
// end in !modified() rely on the flag being clear once the page is open. Signals Qt does not send
// for programmatic changes, clicked() and editingFinished(), are emitted by hand.
class DriverModbusEditorPagesTest : public QObject
{
    Q_OBJECT

private:
    // Owns the elements the tests hold as raw pointers, so those pointers are valid only until
    // cleanup(). It is rebuilt for each test function and each data row.
    std::unique_ptr<Project> m_pProject;
    // Lives as long as the test object, unlike the project, which is why init() empties the names
    // it has gathered.
    TabView m_Tabs;
    zm_ide_test::SettingsStore m_Store;

    // Finds a control at any depth by object name and by type: asking for a QWidget accepts a
    // control of whatever class, asking for a QComboBox does not. A missing control ends the whole
    // run through qFatal(), because QVERIFY returns without a value and cannot be used in a
    // function that must return one.
    template <class T> static T* child(QWidget* page, const char* name)
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    // For the editable port boxes this is the text in the line edit, which need not be an item of
    // the list. A plain box with no current item (index -1) gives an empty text.
    static QString current(QWidget* page, const char* combo)
    {
        return child<QComboBox>(page, combo)->currentText();
    }
    bool modified() const { return m_pProject->m_Core.IsModified(); }
    void clearModified() { m_pProject->m_Core.SetModified(false); }

    // Each call adds its own protocols folder, so two drivers in one test do not share a parent.
    // The drivers made here already have children: tests take at(0) and at(1) as the two status
    // variables. The cast is unchecked, so Element must fit the type: the TCP element with Modbus,
    // the RTU element with Modbus_RTU.
    template <class Element> Element* driver(ZMElementType type)
    {
        ZMCoreBaseElement* folder =
            m_pProject->add(m_pProject->m_pSources, ZMElementType::Net_RS_Protocols);
        return static_cast<Element*>(AddModbusDriver(folder, type));
    }
    // A register hangs below a group, not directly below the driver, so a group is added first.
    // The name R1 is what the "register name" row of the stored values test expects.
    ZMCoreDriverModbusRegisterElement* registerOf(ZMCoreBaseElement* driver)
    {
        ZMCoreBaseElement* group = m_pProject->add(driver, ZMElementType::Group_Modbus);
        return static_cast<ZMCoreDriverModbusRegisterElement*>(
            m_pProject->add(group, ZMElementType::Modbus_Register, "R1"));
    }
    // Clicks a checkable group's box as the user does: the state flips, then clicked.
    static void clickGroup(QGroupBox* group)
    {
        group->setChecked(!group->isChecked());
        // setChecked() emits toggled() but not clicked(), so a page listening for the user's click
        // would hear nothing without this line. The page may set the box back while it handles the
        // signal: callers look at isChecked() after the call, not at the state passed here.
        emit group->clicked(group->isChecked());
    }

private slots:
    void init()
    {
        m_pProject = std::make_unique<Project>();
        m_Tabs.m_lNames.clear();
    }
    // Qt Test calls this after the test function has returned, also when a check failed. The pages
    // are locals of the test functions, so they are gone before the elements they edit are
    // deleted.
    void cleanup() { m_pProject.reset(); }

    // Asks the elements themselves for their pages instead of building a widget class as
    // openPage() does, so it checks which page class is registered for which element. A second
    // request must give back the same page and not make another.
    void everyDataSourceKindOpensItsPage()
    {
        // Registration comes before the first GetEditor() call, as the element has to learn from
        // it which page to make.
        zm_ide::RegisterDriverEditors();
        ZMCoreBaseElement* sources = m_pProject->m_pSources;
        auto* rw = m_pProject->add(m_pProject->add(sources, ZMElementType::Custom_Drivers),
                                   ZMElementType::Read_Write_Driver);
        auto* tcp = driver<ZMCoreDriverModbusTCPElement>(ZMElementType::Modbus);
        auto* rtu = driver<ZMCoreDriverModbusRTUElement>(ZMElementType::Modbus_RTU);
        auto* generators =
            m_pProject->add(m_pProject->add(sources, ZMElementType::Generator_Source),
                            ZMElementType::Group_Generators);
        auto* database = m_pProject->add(m_pProject->add(sources, ZMElementType::Databases),
                                         ZMElementType::Database);
        // The class is compared by its meta-object name, which tells a derived page from its base.
        // Both status variables and two generator kinds are listed although they share a page
        // class, as each is registered or created on its own path.
        const QList<QPair<ZMCoreBaseElement*, const char*>> cases = {
            {rw, "ZMDriverRWEditorWidget"},
            {m_pProject->add(rw, ZMElementType::Read_Write_Driver_Tag),
             "ZMDriverRWTagEditorWidget"},
            {tcp, "ZMDriverModbusTCPEditorWidget"},
            {rtu, "ZMDriverModbusRTUEditorWidget"},
            {tcp->GetChildren().at(0).data(), "ZMDriverModbusErrorEditorWidget"},
            {rtu->GetChildren().at(1).data(), "ZMDriverModbusErrorEditorWidget"},
            {registerOf(rtu), "ZMDriverModbusRegisterEditorWidget"},
            {m_pProject->add(generators, ZMElementType::Generator1), "ZMGeneratorEditorWidget"},
            {m_pProject->add(generators, ZMElementType::Generator2), "ZMGeneratorEditorWidget"},
            {database, "ZMDatabaseEditorWidget"},
            {m_pProject->add(database, ZMElementType::SQL_Database), "ZMSQLDatabaseEditorWidget"},
        };
        QWidget holder;
        for (const auto& c : cases) {
            // The flag starts as the opposite of what the first call should report, and then holds
            // false when the second call should report true. A GetEditor() that forgot to write it
            // would fail either check.
            bool existed = true;
            QWidget* page = c.first->GetEditor(&holder, &existed);
            QVERIFY(page);
            QVERIFY(!existed);
            QCOMPARE(page->metaObject()->className(), c.second);
            QCOMPARE(c.first->GetEditor(&holder, &existed), page);
            QVERIFY(existed);
            // Closed as the tab view closes it: the element lets go and deletes it later.
            auto* editor = qobject_cast<ZMAbstractEditor*>(page);
            editor->ReleaseAll();
            editor->DestroyEditor();
        }
        // No event loop runs in this test, so the pages' deferred deletes are delivered by hand,
        // while the holder and the elements still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void aNewTCPDriverShowsTheDefaults()
    {
        auto* tcp = driver<ZMCoreDriverModbusTCPElement>(ZMElementType::Modbus);
        auto page = openPage<ZMDriverModbusTCPEditorWidget>(*m_pProject, tcp, m_Tabs);
        QWidget* p = page.get();
        QCOMPARE(child<QLineEdit>(p, "leDeviceID")->text(), QString("1"));
        QCOMPARE(current(p, "cbPermutation"), QString("Direct byte order, direct word order"));
        QCOMPARE(current(p, "cbPermutationOfFLOAT"),
                 QString("Direct byte order, direct word order"));
        QCOMPARE(current(p, "cbPollCycle"), QString("100 ms."));
        QCOMPARE(current(p, "cbTimeout"), QString("1 sec."));
        QCOMPARE(current(p, "cbModbusType"), QString("Modbus TCP"));
        QVERIFY(!child<QComboBox>(p, "cbModbusType")->isEnabled());
        QCOMPARE(child<QLineEdit>(p, "leIPAddress2")->text(), QString("127.0.0.1"));
        QCOMPARE(child<QLineEdit>(p, "lePort2")->text(), QString("502"));
        // isVisible() is true only when the parents are shown too, so this also depends on
        // openPage() leaving the page shown.
        QVERIFY(child<QGroupBox>(p, "gbNetwork")->isVisible());
        QVERIFY(child<QGroupBox>(p, "gbNetwork")->isChecked());
        QVERIFY(!child<QGroupBox>(p, "gbExternalSourses")->isChecked());
        QVERIFY(!child<QWidget>(p, "cbRING_ON")->isVisible());
        // Filling the controls makes them emit their change signals. If the page took those for
        // edits, merely opening it would mark the project modified, and this check would fail.
        QVERIFY(!modified());
    }

    // The pages' fields start empty and take every value from the settings: a page that showed
    // a value of its own (a default written a second time) would show it here.
    void storedValuesOtherThanTheDefaultsAreShown_data()
    {
        // Chooses the page to open. The control's name is not enough for that, because leName
        // exists on both the driver page and the register page.
        QTest::addColumn<bool>("onRegister");
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("shown");
        QTest::newRow("device id") << false << QByteArray("leDeviceID") << "17";
        QTest::newRow("driver name") << false << QByteArray("leName") << "Line A";
        QTest::newRow("address 1") << false << QByteArray("leIPAddress1") << "10.0.0.5";
        QTest::newRow("port 1") << false << QByteArray("lePort1") << "1502";
        QTest::newRow("address 2") << false << QByteArray("leIPAddress2") << "10.0.0.6";
        QTest::newRow("port 2") << false << QByteArray("lePort2") << "2502";
        QTest::newRow("binding") << false << QByteArray("leBindingIP") << "10.0.0.7:5";
        QTest::newRow("client address") << false << QByteArray("leClientIPAddress") << "10.0.0.8";
        QTest::newRow("client port") << false << QByteArray("leClientPort") << "9191";
        QTest::newRow("register name") << true << QByteArray("leName") << "R1";
        QTest::newRow("register address") << true << QByteArray("leRegisterAddress") << "40";
        QTest::newRow("register value") << true << QByteArray("leValue") << "3.5";
    }
    void storedValuesOtherThanTheDefaultsAreShown()
    {
        QFETCH(bool, onRegister);
        QFETCH(QByteArray, control);
        QFETCH(QString, shown);
        auto* tcp = driver<ZMCoreDriverModbusTCPElement>(ZMElementType::Modbus);
        tcp->SetName("Line A");
        auto& s = tcp->GetSettings();
        // The same full set is stored for each row, and neighbouring fields get different values.
        // A control wired to the wrong setting is caught that way: port 1 showing port 2's value
        // would read 2502 instead of 1502.
        s.setDeviceID(17);
        s.setIPAddress1("10.0.0.5");
        s.setPort1(1502);
        s.setIPAddress2("10.0.0.6");
        s.setPort2(2502);
        s.m_ExternalData.setBindingIP("10.0.0.7:5");
        s.m_ExternalData.setClientIP("10.0.0.8");
        s.m_ExternalData.setClientPort(9191);
        auto* reg = registerOf(tcp);
        reg->GetSettings().setRegisterAddress(40);
        reg->GetSettings().setDefaultValue("3.5");
        // Held as the common base because the two branches give different page classes. child()
        // needs no more than a QWidget, and the virtual destructor deletes the right class.
        std::unique_ptr<QWidget> page;
        if (onRegister)
            page = openPage<ZMDriverModbusRegisterEditorWidget>(*m_pProject, reg, m_Tabs);
        else
            page = openPage<ZMDriverModbusTCPEditorWidget>(*m_pProject, tcp, m_Tabs);
        QCOMPARE(child<QLineEdit>(page.get(), control.constData())->text(), shown);
        QVERIFY(!modified());
    }

    void tcpNumberFieldsTakeDecimalNumbers()
    {
        auto* tcp = driver<ZMCoreDriverModbusTCPElement>(ZMElementType::Modbus);
        auto page = openPage<ZMDriverModbusTCPEditorWidget>(*m_pProject, tcp, m_Tabs);
        auto* id = child<QLineEdit>(page.get(), "leDeviceID");
        id->setText("0");
        // Stored by the change of text alone: setText() emits textChanged() but not
        // editingFinished(), so the page does not wait for the field to be left.
        QCOMPARE(tcp->GetSettings().DeviceID(), 0);
        id->setText("");
        QCOMPARE(tcp->GetSettings().DeviceID(), 0);
        // No range on the page: one beyond the byte a request carries is stored as typed, and
        // the plug-in refuses it, naming it.
        id->setText("300");
        QCOMPARE(tcp->GetSettings().DeviceID(), 300);
        id->setText("255");
        QCOMPARE(tcp->GetSettings().DeviceID(), 255);
        // Emptying the line stores nothing: the 255 set just before is still there after the keys
        // below, where an empty text read as a number would have left 0.
        id->clear();
        // Every key stays and nothing of such a text is stored (the end of the edit refuses it).
        QTest::keyClicks(id, "-a1");
        QCOMPARE(id->text(), QString("-a1"));
        QCOMPARE(tcp->GetSettings().DeviceID(), 255);
        // The address is kept as text and need not be four numbers, so a host name goes in
        // unchanged.
        child<QLineEdit>(page.get(), "leIPAddress1")->setText("plc-hall");
        QCOMPARE(tcp->GetSettings().IPAddress1(), QString("plc-hall"));
        child<QLineEdit>(page.get(), "lePort1")->setText("8502");
        QCOMPARE(tcp->GetSettings().Port1(), 8502);
        QVERIFY(modified());
        // A port past 16 bits is stored as typed: the plug-in refuses it, naming it.
        clearModified();
        // The flag was cleared just before, so the check after this line proves that the port
        // alone sets it and not one of the earlier edits.
        child<QLineEdit>(page.get(), "lePort2")->setText("70000");
        QCOMPARE(tcp->GetSettings().Port2(), 70000);
        QVERIFY(modified());
    }

    void tcpConnectionChoiceIsExclusive()
    {
        auto* tcp = driver<ZMCoreDriverModbusTCPElement>(ZMElementType::Modbus);
        auto page = openPage<ZMDriverModbusTCPEditorWidget>(*m_pProject, tcp, m_Tabs);
        auto* network = child<QGroupBox>(page.get(), "gbNetwork");
        auto* external = child<QGroupBox>(page.get(), "gbExternalSourses");
        // The click unchecks the group, and the page has to check it again: without that, neither
        // the driver's own line nor the external sources would be chosen.
        clickGroup(network); // the group in use stays in use
        QVERIFY(network->isChecked());
        QVERIFY(tcp->GetSettings().Network());
        QVERIFY(!tcp->GetSettings().m_ExternalData.UseExternalData());
        // This page marks the project modified even when the click leaves the choice as it was.
        // The RTU page does not, and rtuSourceChoiceIsExclusive() checks the opposite.
        QVERIFY(modified());
        clickGroup(external);
        QVERIFY(tcp->GetSettings().m_ExternalData.UseExternalData());
        QVERIFY(!network->isChecked());
        // Qt disables the children of a checkable group box when it is unchecked, so the address
        // field follows from the group's state.
        QVERIFY(!child<QLineEdit>(page.get(), "leIPAddress1")->isEnabled());
        QCOMPARE(tcp->GetSettings().Library(), QString("zm_r5_clnt"));
        clickGroup(external);
        QVERIFY(external->isChecked());
        clickGroup(network);
        QVERIFY(!tcp->GetSettings().m_ExternalData.UseExternalData());
        QVERIFY(!external->isChecked());
        QVERIFY(network->isChecked());
    }

    void tcpStoredTypeAndOddIndexesShowAsStored()
    {
        auto* tcp = driver<ZMCoreDriverModbusTCPElement>(ZMElementType::Modbus);
        tcp->GetSettings().setModbusType(1);
        tcp->GetSettings().setPollSycle(7);
        auto page = openPage<ZMDriverModbusTCPEditorWidget>(*m_pProject, tcp, m_Tabs);
        // Type 1 is set before the page opens and hides the network group. A new TCP driver shows
        // that group, so its visibility follows the stored type and not the class of the element.
        QVERIFY(!child<QGroupBox>(page.get(), "gbNetwork")->isVisible());
        auto* poll = child<QComboBox>(page.get(), "cbPollCycle");
        // The list has no item 7, so the box shows no choice instead of a valid looking one that
        // differs from what is stored. Picking item 3 then stores 3: the setting holds the
        // position in the list, not a time.
        QCOMPARE(poll->currentIndex(), -1);
        poll->setCurrentIndex(3);
        QCOMPARE(tcp->GetSettings().PollSycle(), 3);
    }

    void aNewRTUDriverShowsTheDefaults()
    {
        auto* rtu = driver<ZMCoreDriverModbusRTUElement>(ZMElementType::Modbus_RTU);
        auto page = openPage<ZMDriverModbusRTUEditorWidget>(*m_pProject, rtu, m_Tabs);
        QWidget* p = page.get();
        QCOMPARE(child<QLineEdit>(p, "leDeviceID")->text(), QString("1"));
        QCOMPARE(current(p, "cbTimeout"), QString("1 sec."));
        QCOMPARE(current(p, "cbModbusType"), QString("Modbus RTU"));
        for (const char* combo : {"cbComPort1", "cbComPort2"})
            QCOMPARE(current(p, combo), QString("Not used"));
        QCOMPARE(current(p, "cbSpeed2"), QString("9600"));
        // Checked by position, unlike the neighbouring boxes, which are checked by the text they
        // show.
        QCOMPARE(child<QComboBox>(p, "cbParityBit1")->currentIndex(), 0);
        QCOMPARE(current(p, "cbCountBitFrame1"), QString("8"));
        QCOMPARE(current(p, "cbCountStopBit2"), QString("1"));
        QVERIFY(child<QGroupBox>(p, "gbRTU")->isChecked());
        QVERIFY(child<QGroupBox>(p, "gbRTU")->isVisible());
        QCOMPARE(child<QGroupBox>(p, "gbExternalSourses")->title(), QString("External sourses"));
        // The port lists are filled while the page opens. Selecting the stored port in them must
        // not count as an edit.
        QVERIFY(!modified());
    }

    void rtuPortsAndLineSettingsStoreTheirTexts()
    {
        auto* rtu = driver<ZMCoreDriverModbusRTUElement>(ZMElementType::Modbus_RTU);
        ZMDriverModbusRTUSettings& s = rtu->GetSettings();
        s.setComPort1("/dev/ttyZM-missing");
        s.setSpeed2("57600");
        auto page = openPage<ZMDriverModbusRTUEditorWidget>(*m_pProject, rtu, m_Tabs);
        auto* port1 = child<QComboBox>(page.get(), "cbComPort1");
        auto* port2 = child<QComboBox>(page.get(), "cbComPort2");
        // A stored port that this machine lacks is put into the list right after "Not used", which
        // keeps index 0. Otherwise the box could not show the stored value.
        QCOMPARE(port1->itemText(1), QString("/dev/ttyZM-missing"));
        QCOMPARE(port1->currentIndex(), 1);
        // The two lists are compared with each other, not with a fixed number, because the serial
        // ports found differ from machine to machine. The missing port is the single item that
        // port 1 has and port 2 has not.
        QCOMPARE(port1->count(), port2->count() + 1);
        // Reading the settings again must not add the missing port a second time: it stays at
        // index 1 and the difference in length stays one.
        page->UpdateProperties();
        QCOMPARE(port1->findText("/dev/ttyZM-missing"), 1);
        QCOMPARE(port1->count(), port2->count() + 1);
        QCOMPARE(current(page.get(), "cbSpeed1"), QString("9600"));
        QCOMPARE(current(page.get(), "cbSpeed2"), QString("57600"));
        QVERIFY(!modified());

        port1->setCurrentIndex(0);
        // No port is stored as the text "Not used", not as an empty one. Code that tests for an
        // unused port has to compare with that text.
        QCOMPARE(s.ComPort1(), QString("Not used"));
        // "None" is shown for the stored "No"; choosing it stores "No".
        child<QComboBox>(page.get(), "cbParityBit1")->setCurrentIndex(2);
        QCOMPARE(s.ParityBit1(), QString("Odd"));
        child<QComboBox>(page.get(), "cbParityBit1")->setCurrentIndex(0);
        QCOMPARE(s.ParityBit1(), QString("None"));
        child<QComboBox>(page.get(), "cbCountBitFrame2")->setCurrentIndex(2);
        // The number shown is stored, not its position: item 2 gives 7 bits here, and item 1 gives
        // 2 stop bits below.
        QCOMPARE(s.CountBitFrame2(), 7);
        child<QComboBox>(page.get(), "cbCountStopBit1")->setCurrentIndex(1);
        QCOMPARE(s.CountStopBit1(), 2);
        child<QLineEdit>(page.get(), "leDeviceID")->setText("007");
        QCOMPARE(s.DeviceID(), 7);
    }

    // The plant's port is often not on the engineer's machine (an adapter of the runtime PC, a
    // pseudo-terminal): its name is typed into the port's box and stored as typed; choosing from
    // the list and typing "Not used" back still work.
    void aPortThatIsNotHereIsTypedAndStoredAsTyped()
    {
        auto* rtu = driver<ZMCoreDriverModbusRTUElement>(ZMElementType::Modbus_RTU);
        ZMDriverModbusRTUSettings& s = rtu->GetSettings();
        auto page = openPage<ZMDriverModbusRTUEditorWidget>(*m_pProject, rtu, m_Tabs);
        auto* port1 = child<QComboBox>(page.get(), "cbComPort1");
        auto* port2 = child<QComboBox>(page.get(), "cbComPort2");
        const QString typed = QStringLiteral("/dev/ttyUSB-plant7");
        // Keys sent to an editable combo box reach its line edit. Selecting all first makes the
        // typed name replace "Not used" instead of being added to it, and Return ends the edit.
        QTest::keyClick(port1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(port1, typed);
        QTest::keyClick(port1, Qt::Key_Return);
        QCOMPARE(s.ComPort1(), typed);
        QVERIFY(modified());
        QCOMPARE(s.ComPort2(), QString("Not used"));

        // Shown again as stored when the page is read anew; the other box is untouched.
        page->UpdateProperties();
        // The typed port is not in the list of ports found, so a refresh that went by list
        // position alone would lose it.
        QCOMPARE(port1->currentText(), typed);
        QCOMPARE(port2->currentText(), QString("Not used"));

        QTest::keyClick(port1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(port1, QStringLiteral("Not used"));
        QTest::keyClick(port1, Qt::Key_Return);
        QCOMPARE(s.ComPort1(), QString("Not used"));
    }

    // In a main window, a device id line left by the focus emptied shows the id it keeps again and
    // says why, so that a text refused next is taken back to that id, where the emptied line was
    // taken back and the 99 or 12 its keys stored on the way stayed under it.
    void anEmptiedDeviceIdShowsTheIdItKeeps_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("why");
        QTest::newRow("emptied") << QStringList{""} << QString("an empty line is no number");
        QTest::newRow("emptied, then past the range")
            << QStringList{"", "99999999999"}
            << QString("99999999999 is outside the range 0 to 2147483647");
        QTest::newRow("emptied, then a letter")
            << QStringList{"", "12a"}
            << QString("12a is not a number this field reads: it takes decimal digits");
    }
    void anEmptiedDeviceIdShowsTheIdItKeeps()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, why);
        auto* rtu = driver<ZMCoreDriverModbusRTUElement>(ZMElementType::Modbus_RTU);
        rtu->GetSettings().setDeviceID(5);
        // The refusal is told in the status bar of the main window around the page, so a page
        // standing alone could not be checked for it.
        QMainWindow window;
        // setCentralWidget() takes ownership, so the unique_ptr has to let go of the page;
        // otherwise it would be deleted twice.
        window.setCentralWidget(
            openPage<ZMDriverModbusRTUEditorWidget>(*m_pProject, rtu, m_Tabs).release());
        window.show();
        // A widget gets the keyboard focus only in an active window. Without this wait the
        // hasFocus() checks below could run out of time.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* id = child<QLineEdit>(&window, "leDeviceID");
        auto* name = child<QLineEdit>(&window, "leName");
        for (const QString& typed : edits) {
            id->setFocus();
            QTRY_VERIFY(id->hasFocus());
            id->selectAll();
            // The Delete key does the emptying. For the empty text the keyClicks() call after it
            // sends nothing, and the line stays empty until the focus leaves.
            QTest::keyClick(id, Qt::Key_Delete);
            QTest::keyClicks(id, typed);
            name->setFocus();
            QTRY_VERIFY(name->hasFocus());
            // Checked after each edit, so the line is back at 5 before the next one begins. In the
            // last row "1" and "12" are readable numbers on the way to "12a", yet both field and
            // setting must return to 5.
            QCOMPARE(id->text(), QString("5"));
            QCOMPARE(rtu->GetSettings().DeviceID(), 5);
        }
        // The message is compared once, after the last edit. For rows with two edits it must give
        // the reason of the second and no longer that of the empty line.
        QCOMPARE(window.statusBar()->currentMessage(),
                 QString("\"Device ID\": %1; the value stays 5.").arg(why));
    }

    void rtuSourceChoiceIsExclusive()
    {
        auto* rtu = driver<ZMCoreDriverModbusRTUElement>(ZMElementType::Modbus_RTU);
        auto page = openPage<ZMDriverModbusRTUEditorWidget>(*m_pProject, rtu, m_Tabs);
        auto* serial = child<QGroupBox>(page.get(), "gbRTU");
        auto* external = child<QGroupBox>(page.get(), "gbExternalSourses");
        clickGroup(serial);
        QVERIFY(serial->isChecked());
        QVERIFY(!modified());
        clickGroup(external);
        QVERIFY(rtu->GetSettings().m_ExternalData.UseExternalData());
        QVERIFY(!serial->isChecked());
        QVERIFY(!child<QComboBox>(page.get(), "cbSpeed1")->isEnabled());
        QVERIFY(modified());
        clickGroup(serial);
        QVERIFY(!rtu->GetSettings().m_ExternalData.UseExternalData());
        QVERIFY(!external->isChecked());
        // The setting is changed behind the page, so UpdateProperties() is needed before the page
        // can follow. With type 0 the serial group is hidden, while a new RTU driver shows it.
        rtu->GetSettings().setModbusType(0);
        page->UpdateProperties();
        QVERIFY(!serial->isVisible());
    }

    void statusVariableNamesAreUniqueAmongTheDriversChildren()
    {
        auto* tcp = driver<ZMCoreDriverModbusTCPElement>(ZMElementType::Modbus);
        auto* error =
            dynamic_cast<ZMCoreDriverModbusErrorElement*>(tcp->GetChildren().at(1).data());
        QVERIFY(error);
        // The driver's first two children are its status variables, so the name of one serves as
        // the taken name for the other.
        const QString failureName = tcp->GetChildren().at(0)->GetName();
        const QString own = error->GetName();
        auto page = openPage<ZMDriverModbusErrorEditorWidget>(*m_pProject, error, m_Tabs);
        auto* name = child<QLineEdit>(page.get(), "leName");
        // Armed before the edit, because a message box blocks the code that opens it until it is
        // answered: editingFinished() would not return.
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        name->setText(failureName);
        emit name->editingFinished();
        QVERIFY(box->shown);
        QCOMPARE(box->text,
                 QString("Sorry, but item with that name \"%1\" already exists!").arg(failureName));
        QCOMPARE(error->GetName(), own);
        // After a refusal the field goes back to the element's name, so the page does not go on
        // showing a name that was not stored.
        QCOMPARE(name->text(), own);
        QVERIFY(!modified());
        // Names are compared as they stand: upper case and a trailing space make this another
        // name, and the space is stored with it.
        name->setText(failureName.toUpper() + " ");
        emit name->editingFinished();
        QCOMPARE(error->GetName(), failureName.toUpper() + " ");
        QVERIFY(modified());
    }

    void statusVariableOffersEveryDictionaryKind()
    {
        ZMCoreBaseElement* limits =
            m_pProject->add(m_pProject->m_pDictionaries,
                            ZMElementType::Message_Dictionary_Border_Crossings, "Limits");
        m_pProject->add(m_pProject->m_pDictionaries, ZMElementType::Message_Dictionary_Bit16,
                        "Bits");
        auto* tcp = driver<ZMCoreDriverModbusTCPElement>(ZMElementType::Modbus);
        auto* failure =
            dynamic_cast<ZMCoreDriverModbusErrorElement*>(tcp->GetChildren().at(0).data());
        auto page = openPage<ZMDriverModbusErrorEditorWidget>(*m_pProject, failure, m_Tabs);
        auto* combo = child<ZMComboBox1>(page.get(), "cbMessageLog");
        // One entry for no dictionary plus the two added above, which are of different kinds. A
        // page offering just one kind would count 2.
        QCOMPARE(combo->count(), 3);
        combo->setCurrentIndex(combo->findText("Limits"));
        // Stores the dictionary's ID and not its place in the list, so the setting does not depend
        // on the order of the entries. The first entry stores -1 for none.
        QCOMPARE(failure->GetSettings().MessageLogIndex(), int(limits->GetID()));
        QVERIFY(modified());
        combo->setCurrentIndex(0);
        QCOMPARE(failure->GetSettings().MessageLogIndex(), -1);
    }

    void registerTypeRules()
    {
        auto* tcp = driver<ZMCoreDriverModbusTCPElement>(ZMElementType::Modbus);
        auto* reg = registerOf(tcp);
        ZMDriverModbusRegisterSettings& s = reg->GetSettings();
        // Values other than 0 are stored first, so that the reset by the register type is visible:
        // direction goes from 1 to 0 and format from 2 to 0.
        s.setDirection(1);
        s.setFormat(2);
        s.setProcessingUsed(true);
        auto page = openPage<ZMDriverModbusRegisterEditorWidget>(*m_pProject, reg, m_Tabs);
        auto* type = child<QComboBox>(page.get(), "cbRegisterType");
        auto* direction = child<QComboBox>(page.get(), "cbDirection");
        auto* format = child<QComboBox>(page.get(), "cbFormat");
        // Single directions are switched off as items of the box's model while the box itself
        // stays usable. The cast gives null if the page puts another kind of model there.
        auto* items = qobject_cast<QStandardItemModel*>(direction->model());
        QVERIFY(child<QWidget>(page.get(), "processingWidget")->isVisible());

        // Choosing this type rewrites other settings as well: direction and format fall to 0 in
        // the settings, not just on the page, and what does not apply is disabled or hidden.
        type->setCurrentText("DISCRETE INPUTS");
        QCOMPARE(s.RegisterType(), QString("DISCRETE INPUTS"));
        QCOMPARE(s.Direction(), 0);
        QCOMPARE(s.Format(), 0);
        QCOMPARE(direction->currentText(), QString("Input"));
        QVERIFY(!items->item(1)->isEnabled());
        QVERIFY(!items->item(2)->isEnabled());
        QVERIFY(!format->isEnabled());
        QVERIFY(!child<QWidget>(page.get(), "processingWidget")->isVisible());
        QVERIFY(modified());

        type->setCurrentText("COILS");
        // The output direction is offered again for coils, but the format stays locked as it was
        // for discrete inputs.
        QVERIFY(items->item(1)->isEnabled());
        QVERIFY(!format->isEnabled());
        direction->setCurrentIndex(1);
        format->setEnabled(true);
        format->setCurrentIndex(1);
        type->setCurrentText("COILS");
        // Direction 1, chosen under coils, is not allowed for input registers, so it falls back to
        // 0, and the format becomes available.
        type->setCurrentText("INPUT REGISTERS");
        QVERIFY(format->isEnabled());
        QCOMPARE(s.Direction(), 0);
        QVERIFY(!items->item(2)->isEnabled());
        // Set behind the page to show that a change between the two register types keeps the
        // format. The direction is not brought back either: it stays 0 though holding registers
        // would allow 1.
        s.setFormat(1);
        type->setCurrentText("HOLDING REGISTERS");
        QVERIFY(items->item(1)->isEnabled());
        QCOMPARE(s.Format(), 1);
        QCOMPARE(s.Direction(), 0);
    }

    void registerAddressAndFormat()
    {
        auto* tcp = driver<ZMCoreDriverModbusTCPElement>(ZMElementType::Modbus);
        auto* reg = registerOf(tcp);
        auto page = openPage<ZMDriverModbusRegisterEditorWidget>(*m_pProject, reg, m_Tabs);
        auto* address = child<QLineEdit>(page.get(), "leRegisterAddress");
        address->setText("007");
        QCOMPARE(reg->GetSettings().RegisterAddress(), 7);
        // Larger than an int can hold (2147483647), so nothing is stored and the 7 from the step
        // before remains.
        address->setText("99999999999");
        QCOMPARE(reg->GetSettings().RegisterAddress(), 7);
        address->clear();
        // Every key stays and nothing of such a text is stored (the end of the edit refuses it).
        QTest::keyClicks(address, "-+x12");
        QCOMPARE(address->text(), QString("-+x12"));
        QCOMPARE(reg->GetSettings().RegisterAddress(), 7);
        address->setText("12");
        QCOMPARE(reg->GetSettings().RegisterAddress(), 12);
        // The format only marks the project modified.
        m_Tabs.m_lNames.clear();
        clearModified();
        child<QComboBox>(page.get(), "cbFormat")->setCurrentIndex(2);
        QCOMPARE(reg->GetSettings().Format(), 2);
        QVERIFY(modified());
        // Changing the format leaves the tab view alone: no name has been recorded there since the
        // list was cleared above.
        QVERIFY(m_Tabs.m_lNames.isEmpty());
    }

    void generatorPeriodAndFrequencyAgree()
    {
        ZMCoreBaseElement* source =
            m_pProject->add(m_pProject->m_pSources, ZMElementType::Generator_Source);
        ZMCoreBaseElement* group = m_pProject->add(source, ZMElementType::Group_Generators);
        auto* saw = static_cast<ZMCoreGeneratorElement*>(
            m_pProject->add(group, ZMElementType::Generator, "Saw"));
        auto page = openPage<ZMGeneratorEditorWidget>(*m_pProject, saw, m_Tabs);
        auto* period = child<QSpinBox>(page.get(), "sbPeriodMs");
        auto* frequency = child<QDoubleSpinBox>(page.get(), "dsbFrequency");
        QCOMPARE(current(page.get(), "cbGeneratorType"), QString("Saw Signal"));
        // Frequency is 1000 divided by the period in ms, shown with four decimals: 1000 / 3 gives
        // 333.3333, and the longest period, 10000000 ms, still gives 0.0001 and not zero.
        const struct
        {
            int period;
            const char* shown;
        } periods[] = {{1, "1000.0000"}, {3, "333.3333"}, {10000000, "0.0001"}};
        for (const auto& c : periods) {
            period->setValue(c.period);
            emit period->editingFinished();
            QCOMPARE(frequency->cleanText(), QString(c.shown));
            QCOMPARE(saw->GetSettings().PeriodMS(), c.period);
        }
        frequency->setValue(3);
        emit frequency->editingFinished();
        // 1000 / 3 Hz is 333.33 ms, stored as the whole number 333. Once the page is read again it
        // shows the frequency of that period, 1000 / 333 = 3.0030, and no longer the 3 that was
        // set.
        QCOMPARE(period->value(), 333);
        QCOMPARE(saw->GetSettings().PeriodMS(), 333);
        page->UpdateProperties();
        QCOMPARE(frequency->cleanText(), QString("3.0030"));
        // Beyond 2000 Hz the nearest whole period is 0 ms: stored and shown as it is (the runtime
        // refuses it and the export warns), not 1 ms, a 1000 Hz generator nobody typed.
        frequency->setValue(5000);
        emit frequency->editingFinished();
        QCOMPARE(saw->GetSettings().PeriodMS(), 0);
        // A spin box clamps a value to its range, and this field normally starts at 1. The page
        // therefore has to widen the range before it can show the stored 0; otherwise leaving the
        // field, as done next, could store a 1.
        QCOMPARE(period->value(), 0);
        emit period->editingFinished();
        QCOMPARE(saw->GetSettings().PeriodMS(), 0);
        child<QDoubleSpinBox>(page.get(), "dsbAmplitude")->setValue(12.5);
        QCOMPARE(saw->GetSettings().Amplitude(), 12.5);
    }

    // The frequency field shows a period's frequency in four decimals, which names another period
    // for most periods: leaving the field as it was shown (the focus passing through it, the shown
    // text typed again, a typed number the field refuses) keeps the stored period; another
    // frequency stores its period. Leaving the period field keeps a stored period past the
    // field's range too.
    void generatorFrequencyLeftAsShownKeepsTheStoredPeriod()
    {
        ZMCoreBaseElement* source =
            m_pProject->add(m_pProject->m_pSources, ZMElementType::Generator_Source);
        ZMCoreBaseElement* group = m_pProject->add(source, ZMElementType::Group_Generators);
        auto* saw = static_cast<ZMCoreGeneratorElement*>(
            m_pProject->add(group, ZMElementType::Generator, "Saw"));
        // The first row shows why the shown text must not be read back: 1000 / 12345 is shown as
        // 0.0810, and 1000 / 0.0810 would give 12346. Typing 0.0811 is a real change and gives
        // 12330. In the second row 0.0001 would turn 7000000 into 10000000.
        const struct
        {
            int stored;
            const char* shown;
            const char* typed;
            int typedPeriod;
        } cases[] = {{12345, "0.0810", "0.0811", 12330},
                     {7000000, "0.0001", "0.0002", 5000000},
                     {333, "3.0030", "3", 333},
                     // Longer than the period field offers: shown and kept as stored.
                     {20000000, "0.0001", "0.0002", 5000000}};
        // Replaces the whole text and ends the edit with Return, which makes the spin box emit
        // editingFinished() by itself.
        const auto type = [](QDoubleSpinBox* field, const char* text) {
            field->selectAll();
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
        };
        for (const auto& c : cases) {
            // Stored before the page opens, and each case gets a new page, so no text or widened
            // range is carried over from the case before.
            saw->GetSettings().SetPeriodMS(c.stored);
            auto page = openPage<ZMGeneratorEditorWidget>(*m_pProject, saw, m_Tabs);
            page->show();
            auto* period = child<QSpinBox>(page.get(), "sbPeriodMs");
            auto* frequency = child<QDoubleSpinBox>(page.get(), "dsbFrequency");
            QCOMPARE(frequency->cleanText(), QString(c.shown));
            // For 20000000 this holds only if the page raises the field's upper end, normally
            // 10000000. A clamped field would store the shorter period when left.
            QCOMPARE(period->value(), c.stored);
            // The case before ended with a real change, which left the project modified. The flag
            // has to be clear for the check that follows the harmless edits.
            clearModified();
            emit period->editingFinished();
            QTest::mouseClick(frequency, Qt::LeftButton);
            emit frequency->editingFinished();
            type(frequency, c.shown);
            // One more than the field's maximum of 16777215.
            type(frequency, "16777216");
            QCOMPARE(saw->GetSettings().PeriodMS(), c.stored);
            QCOMPARE(period->value(), c.stored);
            QVERIFY(!modified());
            type(frequency, c.typed);
            QCOMPARE(saw->GetSettings().PeriodMS(), c.typedPeriod);
            QCOMPARE(period->value(), c.typedPeriod);
        }
    }

    // The page offers a phase of 0 to 16777215, an amplitude of 0 to 65535, the periods of 1 to
    // 10000000 ms and the frequencies up to 16777215 Hz.
    void generatorSpinBoxesOfferWhatTheSettingsKeep()
    {
        ZMCoreBaseElement* source =
            m_pProject->add(m_pProject->m_pSources, ZMElementType::Generator_Source);
        ZMCoreBaseElement* group = m_pProject->add(source, ZMElementType::Group_Generators);
        auto* sine = static_cast<ZMCoreGeneratorElement*>(
            m_pProject->add(group, ZMElementType::Generator, "Sine"));
        auto page = openPage<ZMGeneratorEditorWidget>(*m_pProject, sine, m_Tabs);
        auto* phase = child<QSpinBox>(page.get(), "sbPhase");
        QCOMPARE(phase->minimum(), 0);
        QCOMPARE(phase->maximum(), 16777215);
        // Stored as given: 400 is not wrapped or cut to a full turn.
        phase->setValue(400);
        QCOMPARE(sine->GetSettings().Phase(), 400);
        auto* amplitude = child<QDoubleSpinBox>(page.get(), "dsbAmplitude");
        QCOMPARE(amplitude->minimum(), 0.0);
        QCOMPARE(amplitude->maximum(), 65535.0);
        auto* period = child<QSpinBox>(page.get(), "sbPeriodMs");
        QCOMPARE(period->minimum(), 1);
        QCOMPARE(period->maximum(), 10000000);
        // The frequencies: from that of the longest period on, up to the page's 16777215 Hz.
        auto* frequency = child<QDoubleSpinBox>(page.get(), "dsbFrequency");
        // The lower end matches the longest period: 1000 / 10000000 ms is 0.0001 Hz, which is also
        // the smallest step four decimals can show.
        QCOMPARE(frequency->minimum(), 0.0001);
        QCOMPARE(frequency->maximum(), 16777215.0);
    }

    void generatorNamesAreUniqueInTheGroup()
    {
        ZMCoreBaseElement* source =
            m_pProject->add(m_pProject->m_pSources, ZMElementType::Generator_Source);
        ZMCoreBaseElement* group = m_pProject->add(source, ZMElementType::Group_Generators);
        auto* saw = static_cast<ZMCoreGeneratorElement*>(
            m_pProject->add(group, ZMElementType::Generator, "Saw"));
        // Added to the same group as "Saw", since the name check looks at siblings. It also serves
        // at the end to show that another generator kind opens the same page with its own type
        // text.
        auto* random = static_cast<ZMCoreGeneratorElement*>(
            m_pProject->add(group, ZMElementType::Generator3, "Noise"));
        auto page = openPage<ZMGeneratorEditorWidget>(*m_pProject, saw, m_Tabs);
        auto* name = child<QLineEdit>(page.get(), "leName");
        // Answers one box, the refusal of "Noise". The blank name further down is taken without a
        // box, so none is prepared for it.
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        name->setText("Noise");
        emit name->editingFinished();
        QVERIFY(box->shown);
        QCOMPARE(saw->GetName(), QString("Saw"));
        QVERIFY(!modified());
        name->setText("  ");
        emit name->editingFinished();
        // A name of nothing but spaces is replaced by "?", so the element does not end up without
        // a readable name.
        QCOMPARE(saw->GetName(), QString("?"));
        auto other = openPage<ZMGeneratorEditorWidget>(*m_pProject, random, m_Tabs);
        QCOMPARE(current(other.get(), "cbGeneratorType"), QString("Random Number"));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(DriverModbusEditorPagesTest)
#include "tst_zm_driver_modbus_editor_pages.moc"
