// The workstation's editor over a real project: the lists store their values, the server port
// keeps the stored port for a text that is no port, the archive's server line an address, the
// password-policy controls follow the switch, a number a box cannot hold is told and not stored,
// a value edit only marks the project modified while a rename goes to the tab, a name typed
// is stored as typed unless it cannot be the export's folder, which is refused at once with the
// character and why, and what was edited is in the project file.

#include "zm_ide/editors/elements/zm_arm_editor_widget.h"

#include "tests/zm_ide/editors/elements/zm_element_editors_test_support.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editors/elements/zm_element_editors_registration.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "core/base/zm_core_property_tree.h"
#include "core/elements/zm_core_arm_element.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

using zm_editors_test::Project;

class ARMEditorWidgetTest : public QObject
{
    Q_OBJECT

    template <class W> static W* child(QWidget* editor, const char* name)
    {
        W* widget = editor->findChild<W*>(QString::fromLatin1(name));
        // Every build, not only the debug one: the checks below would use a null control.
        if (!widget)
            qFatal("The editor has no child named %s", name);
        return widget;
    }

    // Types over the line's whole text, as the user does, and ends the edit with Return; every
    // key stays on the way.
    static void retype(QMainWindow& window, QLineEdit* line, const char* typed)
    {
        line->selectAll();
        window.statusBar()->clearMessage();
        QTest::keyClicks(line, typed);
        QCOMPARE(line->text(), QString(typed));
        QTest::keyClick(line, Qt::Key_Return);
    }

    // The workstation page in a main window, the server on with stored as its allow-list, and
    // the list's line with the focus; null when the window did not come up.
    static QLineEdit* openAllowList(QMainWindow& window, Project& project, const char* stored)
    {
        project.arm()->GetSettings().setUseServer(true);
        project.arm()->GetSettings().setServerAllowedIPs(QString::fromLatin1(stored));
        window.setCentralWidget(
            zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core()).release());
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return nullptr;
        auto* allowed = child<QLineEdit>(&window, "leAllowedIPs");
        allowed->setFocus();
        return allowed;
    }

private slots:
    void theListsStoreTheirValues_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored");
        QTest::newRow("one second") << "cbRecalculationPeriod"
                                    << "1 sec." << 1000;
        QTest::newRow("a minute") << "cbRecalculationPeriod"
                                  << "60 sec." << 60000;
        QTest::newRow("duration") << "cbMaximumArchiveDuration"
                                  << "TEST 15 min(T_erase=1 min)" << 17;
        QTest::newRow("size") << "cbMaximumArchiveSize"
                              << "1TB" << 13;
    }

    void theListsStoreTheirValues()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(int, stored);
        Project project;
        auto editor = zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core());
        auto* combo = child<QComboBox>(editor.get(), box.toLatin1().constData());
        combo->setCurrentIndex(combo->findText(text));
        const ZMARMSettings& s = project.arm()->GetSettings();
        const int value = box == "cbRecalculationPeriod"  ? int(s.RecalculationPeriod())
                          : box == "cbMaximumArchiveSize" ? int(s.MaximumArchiveSize())
                                                          : int(s.MaximumArchiveDuration());
        QCOMPARE(value, stored);
        QVERIFY(project.core()->IsModified());
    }

    void aPeriodNotOfferedLeavesTheListAndTheSetting()
    {
        Project project;
        project.arm()->GetSettings().setRecalculationPeriod(300);
        auto editor = zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core());
        QCOMPARE(child<QComboBox>(editor.get(), "cbRecalculationPeriod")->currentText(),
                 QString("5 ms."));
        QCOMPARE(project.arm()->GetSettings().RecalculationPeriod(), 300u);
        QVERIFY(!project.core()->IsModified());
    }

    void theServerPortIsStoredOnlyAsAPortNumber()
    {
        Project project;
        project.arm()->GetSettings().setServerPort(9100);
        project.arm()->GetSettings().setUseServer(true);
        auto editor = zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core());
        auto* port = child<QLineEdit>(editor.get(), "leListenPort");
        QCOMPARE(port->text(), QString("9100"));
        // An emptied field stores port 0, as a text that is no number would.
        port->clear();
        QCOMPARE(project.arm()->GetSettings().ServerPort(), 0u);
        QVERIFY(project.core()->IsModified());
        project.core()->SetModified(false);
        QTest::keyClicks(port, "8080");
        QCOMPARE(project.arm()->GetSettings().ServerPort(), 8080u);
        QVERIFY(project.core()->IsModified());
        // The validator takes 65535 and nothing above it.
        int at = 0;
        QString text = "65535";
        QCOMPARE(port->validator()->validate(text, at), QValidator::Acceptable);
        text = "65536";
        QCOMPARE(port->validator()->validate(text, at), QValidator::Intermediate);
        // A text that reaches the handler unchecked is no port either.
        editor->GeneralTab()->on_leListenPort_textChanged("80x");
        QCOMPARE(project.arm()->GetSettings().ServerPort(), 8080u);
    }

    // The server's and the archive's port lines take a port as typed; a key that would make the
    // number no port is dropped and the status bar says why, while a stored number past the
    // range shown at the page's opening is not told.
    void aKeyPastTheLastPortIsRefusedWithTheReason_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("server port") << "leListenPort";
        QTest::newRow("archive port") << "lePort";
    }
    void aKeyPastTheLastPortIsRefusedWithTheReason()
    {
        QFETCH(QString, line);
        Project project;
        ZMARMSettings& s = project.arm()->GetSettings();
        s.setServerPort(70000);
        s.setArchivePort("70000");
        s.setUseServer(true);
        s.setUseArchive(true);
        const auto stored = [&s, &line] {
            return line == "leListenPort" ? QString::number(s.ServerPort()) : s.ArchivePort();
        };
        QMainWindow window;
        window.setCentralWidget(
            zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core()).release());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* port = child<QLineEdit>(&window, line.toLatin1().constData());
        QCOMPARE(port->text(), QString("70000"));
        QCoreApplication::processEvents();
        QCOMPARE(window.statusBar()->currentMessage(), QString());

        port->setFocus();
        port->selectAll();
        QTest::keyClicks(port, "6553");
        QTest::keyClick(port, Qt::Key_Return);
        QCOMPARE(stored(), QString("6553"));
        QCOMPARE(window.statusBar()->currentMessage(), QString());
        project.core()->SetModified(false);
        // Every key stays: a text that is no port shows as typed, and the end of the edit takes
        // the port back and says why, where a dropped key once left 6553 of 65536, stored so.
        const struct
        {
            const char* typed;
            const char* why;
        } refused[] = {
            {"65536", "65536 is outside the range 0 to 65535"},
            {"1e3", "1e3 is not a number this field reads: it takes decimal digits"},
            {"-5", "-5 is outside the range 0 to 65535"},
            {"0123", "0123 is not a port: it takes no leading zero"},
        };
        for (const auto& r : refused) {
            retype(window, port, r.typed);
            QCOMPARE(port->text(), QString("6553"));
            QCOMPARE(stored(), QString("6553"));
            QCOMPARE(window.statusBar()->currentMessage(),
                     QString("\"Port\": %1; the value stays 6553.").arg(r.why));
            QVERIFY2(!project.core()->IsModified(), r.typed);
        }
        // A pasted number past the range is refused the same way.
        QGuiApplication::clipboard()->setText("99999");
        port->selectAll();
        window.statusBar()->clearMessage();
        QTest::keyClick(port, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(port->text(), QString("99999"));
        QTest::keyClick(port, Qt::Key_Return);
        QCOMPARE(port->text(), QString("6553"));
        QCOMPARE(window.statusBar()->currentMessage(),
                 QString("\"Port\": 99999 is outside the range 0 to 65535; the value stays "
                         "6553."));
        // A port that fits is taken without a word.
        window.statusBar()->clearMessage();
        QTest::keyClick(port, Qt::Key_End);
        QTest::keyClick(port, Qt::Key_Backspace);
        QTest::keyClicks(port, "5");
        QCOMPARE(port->text(), QString("6555"));
        QCOMPARE(stored(), QString("6555"));
        QCoreApplication::processEvents();
        QCOMPARE(window.statusBar()->currentMessage(), QString());
        // An emptied line stands when the edit ends: the server's port is then 0, the archive's
        // port an empty text.
        port->selectAll();
        QTest::keyClick(port, Qt::Key_Delete);
        QTest::keyClick(port, Qt::Key_Return);
        QCOMPARE(port->text(), QString());
        QCOMPARE(stored(), line == "leListenPort" ? QString("0") : QString());
        QCOMPARE(window.statusBar()->currentMessage(), QString());
    }

    // The archive's server line and the server's binding line keep every key; an edit that ends
    // on a text that is no address takes the stored address back and the status bar says why, as
    // the port lines beside them do, where a dropped key once left 30.1.2.3 of 300.1.2.3x, stored
    // so. The binding may add the server's port.
    void anAddressLineTakesOnlyAnAddress_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("told");
        const QString server = QStringLiteral(
            "\"Server\": %1 is not an address: it takes four numbers 0 to 255 joined by dots, as "
            "192.168.1.10; the value stays 10.0.0.5.");
        const QString binding = QStringLiteral(
            "\"IP-Address (Binding)\": %1 is not an address: it takes four numbers 0 to 255 joined "
            "by dots, as 192.168.1.10, alone or with a colon and a port 0 to 65535 after it; the "
            "value stays 10.0.0.5:9100.");
        for (const char* typed : {"300.1.2.3x", "10.0.0", "10.0.0.9:5432"})
            QTest::addRow("server, %s", typed)
                << "leServer" << typed << "10.0.0.5" << server.arg(typed);
        QTest::newRow("server that reads") << "leServer"
                                           << "192.168.1.20"
                                           << "192.168.1.20" << QString();
        for (const char* typed : {"300.1.2.3x", "10.0.0:9100", "10.0.0.9:70000", "10.0.0.9:"})
            QTest::addRow("binding, %s", typed)
                << "leBindingIP" << typed << "10.0.0.5:9100" << binding.arg(typed);
        QTest::newRow("binding alone") << "leBindingIP"
                                       << "10.0.0.9"
                                       << "10.0.0.9" << QString();
        QTest::newRow("binding with the server's port") << "leBindingIP"
                                                        << "10.0.0.9:9100"
                                                        << "10.0.0.9:9100" << QString();
    }
    void anAddressLineTakesOnlyAnAddress()
    {
        QFETCH(QString, line);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, told);
        Project project;
        ZMARMSettings& s = project.arm()->GetSettings();
        s.setUseArchive(true);
        s.setArchiveServer("10.0.0.5");
        s.setUseServer(true);
        s.setServerPort(9100);
        s.setServerBindingIP("10.0.0.5:9100");
        QMainWindow window;
        window.setCentralWidget(
            zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core()).release());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* edit = child<QLineEdit>(&window, line.toLatin1().constData());
        edit->setFocus();
        retype(window, edit, typed.toLatin1().constData());
        QCOMPARE(edit->text(), stored);
        QCOMPARE(line == "leServer" ? s.ArchiveServer() : s.ServerBindingIP(), stored);
        QCOMPARE(window.statusBar()->currentMessage(), told);
    }

    void theBindingAddressIsStoredWhileTyped()
    {
        Project project;
        project.arm()->GetSettings().setUseServer(true);
        auto editor = zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core());
        auto* address = child<QLineEdit>(editor.get(), "leBindingIP");
        QTest::keyClicks(address, "192.168.1.10");
        QCOMPARE(project.arm()->GetSettings().ServerBindingIP(), QString("192.168.1.10"));
        QCOMPARE(child<QLineEdit>(editor.get(), "lePassword")->echoMode(), QLineEdit::Password);
    }

    // The binding address is stored as typed, also with a port after it: the line under the
    // field says when the server would not start on it (a port other than the server's, an
    // incomplete address), also when the server's port changes under a stored address; the
    // export warns of it and the runtime tells why its server does not run.
    void theBindingAddressIsStoredWithAnyPortAndTheLineSaysWhenTheServerWouldNotStart()
    {
        Project project;
        project.arm()->GetSettings().setUseServer(true);
        project.arm()->GetSettings().setServerPort(9100);
        auto editor = zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core());
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        auto* address = child<QLineEdit>(editor.get(), "leBindingIP");
        auto* fault = child<QLabel>(editor.get(), "lbBindingIPFault");
        const auto stored = [&project] { return project.arm()->GetSettings().ServerBindingIP(); };
        QTest::mouseClick(address, Qt::LeftButton);
        QTest::keyClicks(address, "127.0.0.1");
        QCOMPARE(stored(), QString("127.0.0.1"));
        QVERIFY(!fault->isVisible());
        QTest::keyClicks(address, ":9090");
        QCOMPARE(address->text(), QString("127.0.0.1:9090"));
        QCOMPARE(stored(), QString("127.0.0.1:9090"));
        QVERIFY(fault->isVisible());
        QVERIFY2(fault->text().contains("9100") && fault->text().contains("would not start"),
                 qPrintable(fault->text()));
        QTest::keyClick(address, Qt::Key_Return);
        QCOMPARE(address->text(), QString("127.0.0.1:9090"));
        QCOMPARE(stored(), QString("127.0.0.1:9090"));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(address, Qt::Key_Backspace);
        QTest::keyClicks(address, "9100");
        QCOMPARE(stored(), QString("127.0.0.1:9100"));
        QVERIFY(!fault->isVisible());
        // Another server port leaves the stored address one the server would refuse: said so.
        auto* port = child<QLineEdit>(editor.get(), "leListenPort");
        QTest::mouseClick(port, Qt::LeftButton);
        port->selectAll();
        QTest::keyClicks(port, "9200");
        QCOMPARE(project.arm()->GetSettings().ServerPort(), 9200u);
        QCOMPARE(stored(), QString("127.0.0.1:9100"));
        QVERIFY(fault->isVisible());
        QVERIFY2(fault->text().contains("would not start"), qPrintable(fault->text()));
    }

    // The server's allow-list has its field on the page: shown from the settings, stored as
    // typed, kept in the project file; every key stays while the edit goes on.
    void theAllowListIsEditedOnTheServerPage()
    {
        Project project;
        project.arm()->GetSettings().setUseServer(true);
        project.arm()->GetSettings().setServerAllowedIPs(QStringLiteral("10.0.0.1"));
        {
            auto editor = zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core());
            auto* allowed = child<QLineEdit>(editor.get(), "leAllowedIPs");
            QCOMPARE(allowed->text(), QString("10.0.0.1"));
            QVERIFY(!project.core()->IsModified());
            QTest::keyClicks(allowed, ", 10.0.0.2;192.168.1.20");
            QCOMPARE(project.arm()->GetSettings().ServerAllowedIPs(),
                     QString("10.0.0.1, 10.0.0.2;192.168.1.20"));
            QVERIFY(project.core()->IsModified());
            // No key is dropped on the way: the end of the edit judges the list as a whole.
            int at = 0;
            for (QString text : {QString("1.2.3.4 5.6.7.8"), QString(""), QString("1.2.3.4,"),
                                 QString("1.2.3.256"), QString("host")}) {
                QVERIFY2(allowed->validator()->validate(text, at) != QValidator::Invalid,
                         qPrintable(text));
            }
            allowed->clear();
            QCOMPARE(project.arm()->GetSettings().ServerAllowedIPs(), QString());
            QTest::keyClicks(allowed, "127.0.0.2");
        }
        QVERIFY(project.reopen());
        QCOMPARE(project.arm()->GetSettings().ServerAllowedIPs(), QString("127.0.0.2"));
    }

    // What the user types into the allow-list stays as typed, a letter, a digit past 255 or a
    // separator taken away with Backspace included (the line once dropped such keys, so that it
    // stored another list than the one typed, or none of a name); an edit that ends on a list
    // the server would refuse takes back the list it had and the status bar names the entry.
    void theAllowListKeepsWhatIsTypedAndNamesTheEntryItRefuses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("told");
        const QString notAddress = QStringLiteral(
            "\"Allowed clients\": %1 is not an address: the list takes addresses of four numbers "
            "0 to 255 joined by dots, as 192.168.1.10, separated by blanks, commas or semicolons; "
            "the value stays 10.0.0.1.");
        QTest::newRow("a station's name") << "10.0.0.1 host"
                                          << "10.0.0.1" << notAddress.arg("host");
        QTest::newRow("a number past 255") << "10.0.0.256, 10.0.0.2"
                                           << "10.0.0.1" << notAddress.arg("10.0.0.256");
        QTest::newRow("three numbers") << "10.0.0;10.0.0.2"
                                       << "10.0.0.1" << notAddress.arg("10.0.0");
        QTest::newRow("a port") << "10.0.0.2:9100"
                                << "10.0.0.1" << notAddress.arg("10.0.0.2:9100");
        QTest::newRow("a leading zero")
            << "10.0.0.1, 010.0.0.2"
            << "10.0.0.1"
            << QString("\"Allowed clients\": 010.0.0.2 has a number with a leading zero, which "
                       "the server does not read: write it 10.0.0.2; the value stays 10.0.0.1.");
        QTest::newRow("a list that reads")
            << "10.0.0.1, 10.0.0.2;192.168.1.20  10.0.0.3"
            << "10.0.0.1, 10.0.0.2;192.168.1.20  10.0.0.3" << QString();
        QTest::newRow("separators alone") << " ;, "
                                          << " ;, " << QString();
    }
    void theAllowListKeepsWhatIsTypedAndNamesTheEntryItRefuses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, told);
        Project project;
        ZMARMSettings& s = project.arm()->GetSettings();
        QMainWindow window;
        QLineEdit* allowed = openAllowList(window, project, "10.0.0.1");
        QVERIFY(allowed);
        retype(window, allowed, typed.toLatin1().constData());
        QCOMPARE(allowed->text(), stored);
        QCOMPARE(s.ServerAllowedIPs(), stored);
        QCOMPARE(window.statusBar()->currentMessage(), told);
    }

    // Keys that change a list in its middle, and a paste, stay as they are given.
    void theAllowListTakesEditsInTheMiddleAndPastes()
    {
        Project project;
        ZMARMSettings& s = project.arm()->GetSettings();
        QMainWindow window;
        QLineEdit* allowed = openAllowList(window, project, "10.0.0.1 10.0.0.2");
        QVERIFY(allowed);
        // The blank between the two addresses goes, and a semicolon takes its place.
        allowed->setCursorPosition(9);
        QTest::keyClick(allowed, Qt::Key_Backspace);
        QCOMPARE(allowed->text(), QString("10.0.0.110.0.0.2"));
        QTest::keyClicks(allowed, ";");
        QCOMPARE(allowed->text(), QString("10.0.0.1;10.0.0.2"));
        QTest::keyClick(allowed, Qt::Key_Return);
        QCOMPARE(s.ServerAllowedIPs(), QString("10.0.0.1;10.0.0.2"));
        QCOMPARE(window.statusBar()->currentMessage(), QString());
        // A pasted list shows whole; the one entry that is no address is named.
        QGuiApplication::clipboard()->setText("10.0.0.3,,plc-7");
        allowed->selectAll();
        QTest::keyClick(allowed, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(allowed->text(), QString("10.0.0.3,,plc-7"));
        QTest::keyClick(allowed, Qt::Key_Return);
        QCOMPARE(allowed->text(), QString("10.0.0.1;10.0.0.2"));
        QCOMPARE(s.ServerAllowedIPs(), QString("10.0.0.1;10.0.0.2"));
        QVERIFY2(window.statusBar()->currentMessage().startsWith(
                     "\"Allowed clients\": plc-7 is not an address"),
                 qPrintable(window.statusBar()->currentMessage()));
    }

    void thePolicyControlsFollowTheSwitch()
    {
        Project project;
        auto editor = zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core());
        auto* off = child<QCheckBox>(editor.get(), "cbDisablePasswordSystem");
        auto* length = child<QSpinBox>(editor.get(), "sbMinimumPasswordLength");
        auto* inactive =
            child<QSpinBox>(editor.get(), "sbMaximumInactiveTimeWithoutReAutorization");
        QVERIFY(length->isEnabled());
        QVERIFY(!inactive->isVisible());
        off->click();
        QVERIFY(project.arm()->GetSettings().DisablePasswordSystem());
        QTRY_VERIFY_WITH_TIMEOUT(!length->isEnabled(), zm_test::Scaled(400));
        off->click();
        QTRY_VERIFY_WITH_TIMEOUT(length->isEnabled(), zm_test::Scaled(400));
        length->setValue(8);
        QCOMPARE(project.arm()->GetSettings().MinimumPasswordLength(), 8);
    }

    // A stored number the box could not show would be changed without a word by opening the
    // element and saving it: the box offers the editor's range and every stored number the
    // settings keep besides, one past what the station bears loads at the nearer bound, and the
    // box shows what the element holds and the file gets again.
    void theBoxShowsTheStoredNumberTheElementKeeps_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("shown");
        const QString length = "sbMinimumPasswordLength";
        const QString records = "sbMessageLogMaxRecords";
        // A number past the editor's offer is the element's as stored: the box holds it too.
        QTest::newRow("no minimum") << length << "mpl"
                                    << "0" << 0 << 24 << 0;
        QTest::newRow("two characters") << length << "mpl"
                                        << "2" << 2 << 24 << 2;
        QTest::newRow("nine characters") << length << "mpl"
                                         << "9" << 4 << 24 << 9;
        QTest::newRow("a thousand characters") << length << "mpl"
                                               << "1000" << 4 << 1000 << 1000;
        QTest::newRow("one record") << records << "maximum_message_log_records"
                                    << "1" << 1 << 1000000 << 1;
        QTest::newRow("500 records") << records << "maximum_message_log_records"
                                     << "500" << 500 << 1000000 << 500;
        QTest::newRow("a million records") << records << "maximum_message_log_records"
                                           << "1000000" << 1000 << 1000000 << 1000000;
        // Past what the event log may hold in memory: the most it holds.
        QTest::newRow("four billion records") << records << "maximum_message_log_records"
                                              << "4000000000" << 1000 << 1000000 << 1000000;
    }
    void theBoxShowsTheStoredNumberTheElementKeeps()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        QFETCH(int, shown);
        Project project;
        const auto kept = [&project, &box] {
            const ZMARMSettings& s = project.arm()->GetSettings();
            return box == "sbMinimumPasswordLength" ? int(s.MinimumPasswordLength())
                                                    : int(s.MaximumNumberOfRecords());
        };
        boost::property_tree::ptree node;
        zm_ptree::AppendProperty(node, key.toStdString().c_str(), stored.toStdString());
        project.arm()->GetSettings().Load(node);
        {
            auto editor = zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core());
            auto* spin = child<QSpinBox>(editor.get(), box.toLatin1().constData());
            QCOMPARE(spin->minimum(), lowest);
            QCOMPARE(spin->maximum(), highest);
            QCOMPARE(spin->value(), shown);
            QCOMPARE(kept(), shown);
        }
        QVERIFY(project.reopen());
        QCOMPARE(kept(), shown);
    }

    // A number the box cannot hold (a fraction, one past the settings' range) shows as typed and
    // is not stored, what its keys stored on the way neither, and the status bar says why; a
    // number it holds is stored as typed. Keys and Return into the page in a main window; the
    // value read from the settings and from the saved project.
    void aNumberTheBoxCannotHoldIsToldAndNotStored_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("told");
        const QString length = "sbMinimumPasswordLength";
        const QString records = "sbMessageLogMaxRecords";
        const auto lengthTold = [](const QString& why) {
            return QStringLiteral("\"Minimum password length\": %1; the value stays 4.").arg(why);
        };
        const auto recordsTold = [](const QString& why) {
            return QStringLiteral("\"Maximum number of records\": %1; the value stays 10000.")
                .arg(why);
        };
        QTest::newRow("length, a fraction")
            << length << "12.5" << 4 << lengthTold("12.5 is not a whole number");
        QTest::newRow("length, past its range")
            << length << "25" << 4 << lengthTold("25 is outside the range 4 to 24");
        QTest::newRow("length that fits") << length << "12" << 12 << QString();
        QTest::newRow("records, a fraction")
            << records << "2500.5" << 10000 << recordsTold("2500.5 is not a whole number");
        QTest::newRow("records, past its range")
            << records << "1000001" << 10000
            << recordsTold("1000001 is outside the range 1000 to 1000000");
        QTest::newRow("records that fit") << records << "25000" << 25000 << QString();
    }
    void aNumberTheBoxCannotHoldIsToldAndNotStored()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(QString, told);
        Project project;
        const auto kept = [&project, &box] {
            const ZMARMSettings& s = project.arm()->GetSettings();
            return box == "sbMinimumPasswordLength" ? int(s.MinimumPasswordLength())
                                                    : int(s.MaximumNumberOfRecords());
        };
        {
            QMainWindow window;
            window.setCentralWidget(
                zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core()).release());
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            auto* spin = child<QSpinBox>(&window, box.toLatin1().constData());
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, typed);
            QCOMPARE(spin->text(), typed);
            QTest::keyClick(spin, Qt::Key_Return);
            QCOMPARE(kept(), stored);
            QCOMPARE(spin->value(), stored);
            QCOMPARE(window.statusBar()->currentMessage(), told);
            // What the keys stored on the way is taken back with the project's modified mark:
            // a refused edit leaves nothing to save.
            QCOMPARE(project.core()->IsModified(), told.isEmpty());
        }
        QVERIFY(project.reopen());
        QCOMPARE(kept(), stored);
    }

    void aRenameGoesToTheTabAndAFileNameOnlyMarksModified()
    {
        Project project;
        zm_ide::RegisterGeneralElementEditors();
        ZMMainTabViewWidget view;
        view.SetCore(project.core());
        view.resize(900, 700);
        view.show();
        view.DoOpenEditorOfElement(project.arm(), nullptr);
        auto* editor = qobject_cast<ZMARMEditorWidget*>(view.HolderOf(project.arm())->GetEditor());
        QVERIFY(editor);
        QSignalSpy changed(ZMCoreChangeContainer::instance(),
                           qOverload<QVariant>(&ZMCoreChangeContainer::onChanged));
        QTest::keyClicks(child<QLineEdit>(editor, "leNameOfMessageLogFile"), "log");
        QCOMPARE(project.arm()->GetSettings().ProtocolFileName(), QString("log"));
        QVERIFY(project.core()->IsModified());
        QCOMPARE(changed.count(), 0);
        auto* name = child<QLineEdit>(editor, "leName");
        name->setText("North station");
        emit name->editingFinished();
        QCOMPARE(project.arm()->GetName(), QString("North station"));
        QCOMPARE(view.TabWidget()->tabText(view.TabWidget()->currentIndex()),
                 QString("North station"));
        QCOMPARE(changed.count(), 1);
        view.ReleaseAll();
    }

    // Names in the plant's languages and with punctuation, typed key by key and ended with
    // Return: one that can be a folder of the export is the workstation's as typed, in the tab
    // and after the project file is read again; one that cannot is refused at once, naming the
    // character, and the field shows the name kept.
    void aNameTypedIsTheWorkstationsOrRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told"); // what the refusal names; empty: taken
        QTest::newRow("Cyrillic, quote, semicolon, percent, marker")
            << "Станция 'Север' №2; 50% #w#"
            << "";
        QTest::newRow("umlauts, CJK and double quotes") << "Größe 泵站 \"A\""
                                                        << "";
        QTest::newRow("blanks around") << " Pump station 2 "
                                       << "";
        QTest::newRow("a way out of its folder") << "../elsewhere"
                                                 << "\"/\" separates folders";
        QTest::newRow("a backslash") << "Насос\\1"
                                     << "\"\\\" is taken for a separator of folders";
        QTest::newRow("two dots") << ".."
                                  << "\"..\" names a folder that already stands";
    }
    void aNameTypedIsTheWorkstationsOrRefusedAtOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, told);
        QString before;
        QString shown;
        {
            Project project;
            before = project.arm()->GetName();
            zm_ide::RegisterGeneralElementEditors();
            ZMMainTabViewWidget view;
            view.SetCore(project.core());
            view.resize(900, 700);
            view.show();
            QVERIFY(QTest::qWaitForWindowActive(&view));
            view.DoOpenEditorOfElement(project.arm(), nullptr);
            auto* editor =
                qobject_cast<ZMARMEditorWidget*>(view.HolderOf(project.arm())->GetEditor());
            QVERIFY(editor);
            auto* name = child<QLineEdit>(editor, "leName");
            name->setFocus();
            name->selectAll();
            // Key by key, each character as one key's text.
            for (const QChar c : typed)
                QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            QCOMPARE(name->text(), typed);
            auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
            QTest::keyClick(name, Qt::Key_Return);
            if (told.isEmpty()) {
                QCOMPARE(project.arm()->GetName(), typed);
                QCOMPARE(view.TabWidget()->tabText(view.TabWidget()->currentIndex()), typed);
                QVERIFY(!box->shown);
            } else {
                QTRY_VERIFY(box->shown);
                QCOMPARE(box->text, ZMCoreARMElement::NameRefusal(typed));
                QVERIFY2(box->text.contains(told), qPrintable(box->text));
                QCOMPARE(project.arm()->GetName(), before);
                QCOMPARE(name->text(), before);
            }
            view.ReleaseAll();
            QVERIFY(project.reopen());
            shown = project.arm()->GetName();
        }
        QCOMPARE(shown, told.isEmpty() ? typed : before);
    }

    void theEditsAreInTheProjectFile()
    {
        Project project;
        {
            auto editor = zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core());
            child<QComboBox>(editor.get(), "cbRecalculationPeriod")->setCurrentIndex(9);
            child<QCheckBox>(editor.get(), "cbPasswordComplexity")->click();
            child<QGroupBox>(editor.get(), "gbArchive")->setChecked(true);
            QTest::keyClicks(child<QLineEdit>(editor.get(), "leDatabaseName"), "archive");
        }
        QVERIFY(project.reopen());
        const ZMARMSettings& s = project.arm()->GetSettings();
        QCOMPARE(s.RecalculationPeriod(), 1000u);
        QVERIFY(s.PasswordComplexity());
        QCOMPARE(s.ArchiveDatabaseName(), QString("archive"));
        QVERIFY(!s.UseArchive()); // checked in code, not clicked: nothing stored
    }

    // Shown at its own minimum size, every control of the page gets at least the height it asks
    // for: nothing is squashed, whichever the enclosing scroll areas give.
    void thePageLaysOutAtItsMinimumSize()
    {
        Project project;
        auto editor = zm_editors_test::open<ZMARMEditorWidget>(project.arm(), project.core());
        editor->show();
        editor->resize(editor->minimumSizeHint().expandedTo(QSize(300, 200)));
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        QCoreApplication::processEvents();
        if (qEnvironmentVariableIsSet("ZM_ARM_EDITOR_SHOT"))
            editor->grab().save(qEnvironmentVariable("ZM_ARM_EDITOR_SHOT"));
        const QList<QWidget*> controls = editor->findChildren<QWidget*>();
        int checked = 0;
        for (QWidget* w : controls) {
            if (!qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QCheckBox*>(w) &&
                !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w))
                continue;
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QAbstractSpinBox*>(w->parent()))
                continue; // a spin box's own edit
            ++checked;
            QVERIFY2(w->height() >= w->minimumSizeHint().height(),
                     qPrintable(QStringLiteral("%1: %2 high, wants %3")
                                    .arg(w->objectName())
                                    .arg(w->height())
                                    .arg(w->minimumSizeHint().height())));
        }
        QVERIFY(checked > 10);
    }
};

QTEST_MAIN(ARMEditorWidgetTest)
#include "tst_zm_arm_editor_widget.moc"
