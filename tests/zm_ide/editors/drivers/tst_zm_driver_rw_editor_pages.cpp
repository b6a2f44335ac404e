// The read/write driver and tag pages over a project in memory: what the frame shares (name and
// comment rules, external sources with their validators, Return, release) and the tag controls
// (address words, initial value, limits, processing form, dictionary lists, the direction timer
// and the direction's caption).

#include "zm_ide/editors/drivers/zm_driver_rw_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_rw_tag_editor_widget.h"

#include "core/elements/zm_core_driver_rw_elements.h"
#include "tests/zm_ide/editors/drivers/zm_driver_pages_test_support.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>

#include <cmath>

using namespace zm_driver_pages_test;

class DriverRWEditorPagesTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Project> m_pProject;
    TabView m_Tabs;
    ZMCoreDriverRWElement* m_pDriver = nullptr;
    ZMCoreDriverRWTagElement* m_pTag = nullptr;

    template <class T> static T* child(QWidget* page, const char* name)
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    bool modified() const { return m_pProject->m_Core.IsModified(); }
    void clearModified() { m_pProject->m_Core.SetModified(false); }

private slots:
    void init()
    {
        m_pProject = std::make_unique<Project>();
        m_Tabs.m_lNames.clear();
        ZMCoreBaseElement* folder =
            m_pProject->add(m_pProject->m_pSources, ZMElementType::Custom_Drivers);
        m_pDriver = static_cast<ZMCoreDriverRWElement*>(
            m_pProject->add(folder, ZMElementType::Read_Write_Driver, "Driver"));
        ZMCoreBaseElement* group =
            m_pProject->add(m_pDriver, ZMElementType::Group_Read_Write_Driver);
        m_pTag = static_cast<ZMCoreDriverRWTagElement*>(
            m_pProject->add(group, ZMElementType::Read_Write_Driver_Tag, "Tag"));
    }
    void cleanup() { m_pProject.reset(); }

    void nameEditFollowsTheFrameRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("written");
        QTest::newRow("unchanged") << "Driver"
                                   << "Driver" << false;
        QTest::newRow("blanks only") << "   "
                                     << "?" << true;
        QTest::newRow("blanks around kept") << " Pump 1 "
                                            << " Pump 1 " << true;
    }
    void nameEditFollowsTheFrameRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, written);
        auto page = openPage<ZMDriverRWEditorWidget>(*m_pProject, m_pDriver, m_Tabs);
        auto* name = child<QLineEdit>(page.get(), "leName");
        name->setText(typed);
        emit name->editingFinished();
        QCOMPARE(m_pDriver->GetName(), stored);
        QCOMPARE(name->text(), stored);
        QCOMPARE(modified(), written);
        QCOMPARE(m_Tabs.m_lNames, written ? QStringList{stored} : QStringList{});
    }

    void commentShowsItsFirstLine_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one line") << "Pumps"
                                  << "Pumps";
        QTest::newRow("two lines") << "Pumps\nhall 2"
                                   << "Pumps ... ";
        QTest::newRow("starts with a break") << "\nhall 2"
                                             << " ... ";
    }
    void commentShowsItsFirstLine()
    {
        QFETCH(QString, comment);
        QFETCH(QString, shown);
        m_pDriver->SetComment(comment);
        auto page = openPage<ZMDriverRWEditorWidget>(*m_pProject, m_pDriver, m_Tabs);
        auto* field = child<QLineEdit>(page.get(), "leComment");
        QCOMPARE(field->text(), shown);
        QVERIFY(field->isReadOnly());
    }

    void externalSourcesAreStoredAsTyped()
    {
        auto page = openPage<ZMDriverRWEditorWidget>(*m_pProject, m_pDriver, m_Tabs);
        ZMExternalDataSettings& data = m_pDriver->GetSettings();
        // The group's fields take input only while it is ticked.
        auto* group = child<QGroupBox>(page.get(), "gbExternalSourses");
        group->setChecked(true);
        emit group->clicked(true);
        QVERIFY(data.UseExternalData());
        QVERIFY(modified());
        QCOMPARE(m_pDriver->GetDriverSettings().Library(), QString("zm_r5_clnt"));
        auto* address = child<QLineEdit>(page.get(), "leClientIPAddress");
        address->clear();
        QTest::keyClicks(address, "10.1.");
        // An incomplete address is stored at once.
        QCOMPARE(data.ClientIP(), QString("10.1."));
        QVERIFY(modified());

        auto* port = child<QLineEdit>(page.get(), "leClientPort");
        const QString before = port->text();
        port->selectAll();
        // Typed past the range it shows as typed; Return takes back the port it had.
        QTest::keyClicks(port, "65536");
        QCOMPARE(port->text(), QString("65536"));
        QTest::keyClick(port, Qt::Key_Return);
        QCOMPARE(port->text(), before);
        QCOMPARE(data.ClientPort(), before.toUInt());
        port->selectAll();
        QTest::keyClicks(port, "07"); // no leading zero: the 0 is stored, not the 07
        QCOMPARE(port->text(), QString("07"));
        QCOMPARE(data.ClientPort(), 0u);
        port->clear();
        QCOMPARE(data.ClientPort(), 0u);
        data.setClientPort(9090);
        QTest::keyClick(port, Qt::Key_Return);
        QTRY_COMPARE(port->text(), QString("9090"));

        auto* binding = child<QLineEdit>(page.get(), "leBindingIP");
        QTest::keyClicks(binding, "192.168.0.1:502");
        QVERIFY(binding->hasAcceptableInput());
        QCOMPARE(data.BindingIP(), QString("192.168.0.1:502"));
    }

    // In a main window, a client port typed past the range shows as typed, and Return takes the
    // stored port back and the status bar says why, where the dropped key once stored 7000.
    void aClientPortKeyPastTheRangeSaysWhy()
    {
        QMainWindow window;
        window.setCentralWidget(
            openPage<ZMDriverRWEditorWidget>(*m_pProject, m_pDriver, m_Tabs).release());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* group = child<QGroupBox>(&window, "gbExternalSourses");
        QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        QTRY_VERIFY(m_pDriver->GetSettings().UseExternalData());
        auto* port = child<QLineEdit>(&window, "leClientPort");
        port->setFocus();
        QTRY_VERIFY(port->hasFocus());
        const QString before = port->text();
        port->selectAll();
        QTest::keyClicks(port, "70000");
        QCOMPARE(port->text(), QString("70000"));
        QTest::keyClick(port, Qt::Key_Return);
        QCOMPARE(port->text(), before);
        QCOMPARE(m_pDriver->GetSettings().ClientPort(), before.toUInt());
        QCOMPARE(window.statusBar()->currentMessage(),
                 QString("\"Port\": 70000 is outside the range 0 to 65535; the value stays %1.")
                     .arg(before));
    }

    // In a main window, a client port line left by the focus emptied shows the port it keeps
    // again and says why, so a port typed past the range next is refused back to that port, where
    // the emptied line was taken back and the 7000 its keys stored on the way to 70000 stayed.
    void aPortLineLeftEmptiedShowsThePortItKeeps_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("why");
        QTest::newRow("emptied") << QStringList{""} << QString("an empty line is no number");
        QTest::newRow("emptied, then past the range")
            << QStringList{"", "70000"} << QString("70000 is outside the range 0 to 65535");
    }
    void aPortLineLeftEmptiedShowsThePortItKeeps()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, why);
        m_pDriver->GetSettings().setUseExternalData(true);
        m_pDriver->GetSettings().setClientPort(9090);
        QMainWindow window;
        window.setCentralWidget(
            openPage<ZMDriverRWEditorWidget>(*m_pProject, m_pDriver, m_Tabs).release());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* port = child<QLineEdit>(&window, "leClientPort");
        auto* address = child<QLineEdit>(&window, "leClientIPAddress");
        for (const QString& typed : edits) {
            port->setFocus();
            QTRY_VERIFY(port->hasFocus());
            port->selectAll();
            QTest::keyClick(port, Qt::Key_Delete);
            QTest::keyClicks(port, typed);
            address->setFocus();
            QTRY_VERIFY(address->hasFocus());
            QCOMPARE(port->text(), QString("9090"));
            QCOMPARE(m_pDriver->GetSettings().ClientPort(), 9090u);
        }
        QCOMPARE(window.statusBar()->currentMessage(),
                 QString("\"Port\": %1; the value stays 9090.").arg(why));
    }

    void returnTakesTheFocusAndShowsWhatIsStored()
    {
        auto page = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        auto* word = child<QLineEdit>(page.get(), "leW2");
        word->setFocus();
        QTRY_VERIFY(word->hasFocus());
        word->setText("x");
        QTest::keyClick(word, Qt::Key_Return);
        QVERIFY(page->hasFocus());
        QTRY_COMPARE(word->text(), QString("0"));
        // Return given to any widget while the page is shown moves the focus to the page.
        auto* name = child<QLineEdit>(page.get(), "leName");
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClick(child<QComboBox>(page.get(), "cbDirection"), Qt::Key_Return);
        QVERIFY(page->hasFocus());
    }

    void aReleasedPageWritesNothing()
    {
        auto page = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
        page->ReleaseAll();
        child<QLineEdit>(page.get(), "leW0")->setText("12");
        child<QComboBox>(page.get(), "cbDirection")->setCurrentIndex(2);
        child<QLineEdit>(page.get(), "leName")->setText("Other");
        QCOMPARE(m_pTag->GetSettings().W0(), 0);
        QCOMPARE(m_pTag->GetSettings().Direction(), 0);
        QVERIFY(!modified());
    }

    void addressWordsAreSigned32BitNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("negative") << "-17" << -17;
        QTest::newRow("largest") << "2147483647" << 2147483647;
        QTest::newRow("too large") << "2147483648" << 5;
        QTest::newRow("letter") << "1a" << 5;
        QTest::newRow("base prefix") << "0x10" << 5;
        QTest::newRow("empty") << "" << 5;
    }
    void addressWordsAreSigned32BitNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        m_pTag->GetSettings().setW1(5);
        auto page = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
        child<QLineEdit>(page.get(), "leW1")->setText(typed);
        QCOMPARE(m_pTag->GetSettings().W1(), stored);
        QCOMPARE(modified(), stored != 5);
        // Mark only: neither the tab nor the sheet are told.
        QVERIFY(m_Tabs.m_lNames.isEmpty());
    }

    void initialValueIsStoredOnlyWhenItIsANumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blanks around") << " 2.5 "
                                       << " 2.5 ";
        QTest::newRow("exponent") << "1e3"
                                  << "1e3";
        QTest::newRow("no number") << "abc"
                                   << "0";
        QTest::newRow("blank") << "  "
                               << "0";
    }
    void initialValueIsStoredOnlyWhenItIsANumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto page = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
        child<QLineEdit>(page.get(), "leValue")->setText(typed);
        QCOMPARE(m_pTag->GetSettings().DefaultValue(), stored);
    }

    // A limit typed with the keys and ended with Return is stored as typed and shown so again
    // when the page is filled anew (another tab shown and this one again, the project reopened).
    void aTypedLimitIsShownAgainAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("seven digits") << "1234567.5";
        QTest::newRow("negative, ten digits") << "-98765432.25";
        QTest::newRow("a tenth") << "0.1";
    }
    void aTypedLimitIsShownAgainAsTyped()
    {
        QFETCH(QString, typed);
        m_pTag->GetSettings().setProcessingUsed(true);
        m_pTag->GetSettings().setBordersUsed(true);
        auto page = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
        auto* hl = child<QLineEdit>(page.get(), "leHL");
        hl->selectAll();
        QTest::keyClicks(hl, typed);
        QTest::keyClick(hl, Qt::Key_Return);
        QCOMPARE(m_pTag->GetSettings().GetHL(), typed.toDouble());
        page->UpdateProperties();
        QCOMPARE(hl->text(), typed);
        auto again = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
        QCOMPARE(child<QLineEdit>(again.get(), "leHL")->text(), typed);
    }

    // In a main window, a limit typed that its line does not take is told on the status bar
    // when Return ends the edit, and the limit stays.
    void aLimitItsLineDoesNotTakeIsToldWhy_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("why");
        const QString notRead("%1 is not a number this field reads: it takes decimal digits");
        QTest::newRow("a comma") << "1,5" << notRead.arg("1,5");
        QTest::newRow("an exponent") << "1e3" << notRead.arg("1e3");
        QTest::newRow("a third decimal")
            << "1.234" << QString("1.234 has more decimals than the 2 this field takes");
        // NaN was told as having more decimals, an infinity as outside the range.
        QTest::newRow("not a number") << "nan" << notRead.arg("nan");
        QTest::newRow("an infinity") << "-inf" << notRead.arg("-inf");
    }
    void aLimitItsLineDoesNotTakeIsToldWhy()
    {
        QFETCH(QString, typed);
        QFETCH(QString, why);
        m_pTag->GetSettings().setProcessingUsed(true);
        m_pTag->GetSettings().setBordersUsed(true);
        m_pTag->GetSettings().setHL(2.5);
        QMainWindow window;
        window.setCentralWidget(
            openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs).release());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* hl = child<QLineEdit>(&window, "leHL");
        hl->setFocus();
        hl->selectAll();
        QTest::keyClicks(hl, typed);
        QCOMPARE(hl->text(), typed);
        QTest::keyClick(hl, Qt::Key_Return);
        QCOMPARE(m_pTag->GetSettings().GetHL(), 2.5);
        QCOMPARE(window.statusBar()->currentMessage(),
                 QString("\"HIgher limit\": %1; the value stays 2.5.").arg(why));
    }

    // In a main window, a limit typed with spaces around its digits is the number they write,
    // where it was not stored and the status bar said that 12 had more decimals than the line
    // takes.
    void aLimitTypedWithSpacesAroundIsTheNumber()
    {
        m_pTag->GetSettings().setProcessingUsed(true);
        m_pTag->GetSettings().setBordersUsed(true);
        m_pTag->GetSettings().setHL(2.5);
        QMainWindow window;
        window.setCentralWidget(
            openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs).release());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* hl = child<QLineEdit>(&window, "leHL");
        hl->setFocus();
        hl->selectAll();
        QTest::keyClicks(hl, " 12.25 ");
        QTest::keyClick(hl, Qt::Key_Return);
        QCOMPARE(m_pTag->GetSettings().GetHL(), 12.25);
        QCOMPARE(window.statusBar()->currentMessage(), QString());
    }

    // In a main window, a limit line whose keys leave no number in it (emptied, a lone sign or
    // point) stores 0 at once, with no word on the status bar: leaving it by the focus keeps what
    // was typed, Return shows the 0 stored. It kept the old limit and said an empty line is no
    // number. A comma typed next is still refused, back to that 0.
    void aLimitLineLeftWithNoNumberStoresZero_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("emptied, focus leaves") << "" << false;
        QTest::newRow("emptied, Return") << "" << true;
        QTest::newRow("a lone minus, focus leaves") << "-" << false;
        QTest::newRow("a lone minus, Return") << "-" << true;
        QTest::newRow("a lone point, Return") << "." << true;
    }
    void aLimitLineLeftWithNoNumberStoresZero()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byReturn);
        m_pTag->GetSettings().setProcessingUsed(true);
        m_pTag->GetSettings().setBordersUsed(true);
        m_pTag->GetSettings().setHL(2.5);
        QMainWindow window;
        window.setCentralWidget(
            openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs).release());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* hl = child<QLineEdit>(&window, "leHL");
        auto* hw = child<QLineEdit>(&window, "leHW");
        hl->setFocus();
        QTRY_VERIFY(hl->hasFocus());
        hl->selectAll();
        QTest::keyClick(hl, Qt::Key_Delete);
        QTest::keyClicks(hl, typed);
        QCOMPARE(m_pTag->GetSettings().GetHL(), 0.0);
        QVERIFY(modified());
        if (byReturn) {
            QTest::keyClick(hl, Qt::Key_Return);
            QTRY_COMPARE(hl->text(), QString("0"));
        } else {
            hw->setFocus();
            QTRY_VERIFY(hw->hasFocus());
            QCOMPARE(hl->text(), typed);
        }
        QCOMPARE(m_pTag->GetSettings().GetHL(), 0.0);
        QCOMPARE(window.statusBar()->currentMessage(), QString());

        hl->setFocus();
        QTRY_VERIFY(hl->hasFocus());
        hl->selectAll();
        QTest::keyClicks(hl, "1,5");
        hw->setFocus();
        QTRY_VERIFY(hw->hasFocus());
        QCOMPARE(m_pTag->GetSettings().GetHL(), 0.0);
        QVERIFY(window.statusBar()->currentMessage().startsWith("\"HIgher limit\": 1,5 is not"));
    }

    void aLimitLineStoresWhatItsTextReads()
    {
        ZMDriverRWTagSettings& settings = m_pTag->GetSettings();
        settings.setHL(12.3456789);
        auto page = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
        auto* hl = child<QLineEdit>(page.get(), "leHL");
        // Shown with every digit it holds; the fill writes nothing.
        QCOMPARE(hl->text(), QString("12.3456789"));
        QCOMPARE(settings.GetHL(), 12.3456789);
        QVERIFY(!modified());
        // Every limit, a text with no number yet counting as 0.
        for (const char* limit :
             {"leHL", "leHA", "leHW", "leLL", "leLA", "leLW", "leHyst", "leDeadZone"}) {
            auto* edit = child<QLineEdit>(page.get(), limit);
            edit->setText("7");
            edit->setText("");
            QCOMPARE(edit->text(), QString());
        }
        QCOMPARE(settings.GetHL(), 0.0);
        QCOMPARE(settings.GetHA(), 0.0);
        QCOMPARE(settings.GetHW(), 0.0);
        QCOMPARE(settings.GetLL(), 0.0);
        QCOMPARE(settings.GetLA(), 0.0);
        QCOMPARE(settings.GetLW(), 0.0);
        QCOMPARE(settings.GetHyst(), 0.0);
        QCOMPARE(settings.GetDeadZone(), 0.0);
        QVERIFY(modified());
        hl->setText("-4.5");
        QCOMPARE(settings.GetHL(), -4.5);
        QVERIFY(modified());
        // A stored NaN always differs.
        settings.setLW(std::nan(""));
        child<QLineEdit>(page.get(), "leLW")->setText("1");
        QCOMPARE(settings.GetLW(), 1.0);
        // Numbers are read in the C locale, so that is the form the field takes.
        m_pTag->GetSettings().setBordersUsed(true);
        m_pTag->GetSettings().setProcessingUsed(true);
        page->UpdateProperties();
        // Every key stays: a comma, an exponent or a third decimal shows as typed, and Return
        // takes back the limit the line had, where the dropped key once stored 15 of 1,5 and 13
        // of 1e3.
        settings.setHL(-4.5);
        page->UpdateProperties();
        for (const char* typed : {"1,5", "1e3", "1.234"}) {
            hl->selectAll();
            QTest::keyClicks(hl, typed);
            QCOMPARE(hl->text(), QString(typed));
            QTest::keyClick(hl, Qt::Key_Return);
            QCOMPARE(hl->text(), QString("-4.5"));
            QCOMPARE(settings.GetHL(), -4.5);
        }
        settings.setHL(-4.5);
        hl->clear();
        page->UpdateProperties();
        QCOMPARE(hl->text(), QString("0"));
    }

    void processingFormFollowsFormatAndSwitch()
    {
        auto page = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
        auto* processing = child<QGroupBox>(page.get(), "gbProcessing");
        auto* form = child<QWidget>(page.get(), "processingWidget");
        auto* format = child<QComboBox>(page.get(), "cbFormat");
        processing->setChecked(true);
        QVERIFY(m_pTag->GetSettings().IsProcessingUsed());
        QVERIFY(!form->isVisible());
        format->setCurrentIndex(2);
        QVERIFY(form->isVisible());
        QCOMPARE(m_pTag->GetSettings().Format(), 2);
        format->setCurrentIndex(0);
        QVERIFY(!form->isVisible());
        QVERIFY(m_pTag->GetSettings().IsProcessingUsed());
        format->setCurrentIndex(2);
        processing->setChecked(false);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->minimumHeight(), 0);
        QVERIFY(!m_pTag->GetSettings().IsProcessingUsed());
    }

    // A new tag has no unit and must not show the list's first one as its own; a unit can be
    // taken back; a unit the installed list lacks (another station's list) is shown as stored.
    void unitListOffersNoUnitAndKeepsAStoredOne()
    {
        {
            auto page = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
            auto* unit = child<QComboBox>(page.get(), "cbDimension");
            QCOMPARE(unit->itemText(0), QString("..."));
            QCOMPARE(unit->currentText(), QString("..."));
            QVERIFY(unit->findText("bar") > 0);
            QVERIFY(!modified());
            unit->setCurrentIndex(unit->findText("bar"));
            QCOMPARE(m_pTag->GetSettings().getDimension(), QString("bar"));
            unit->setCurrentIndex(0);
            QCOMPARE(m_pTag->GetSettings().getDimension(), QString("..."));
        }
        m_pTag->GetSettings().setDimension("rpm");
        clearModified();
        auto page = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
        auto* unit = child<QComboBox>(page.get(), "cbDimension");
        QCOMPARE(unit->currentText(), QString("rpm"));
        QCOMPARE(m_pTag->GetSettings().getDimension(), QString("rpm"));
        QVERIFY(!modified());
    }

    void dictionaryListsOfferTheirKinds()
    {
        ZMCoreBaseElement* plain = m_pProject->add(m_pProject->m_pDictionaries,
                                                   ZMElementType::Message_Dictionary, "Alarms");
        ZMCoreBaseElement* borders =
            m_pProject->add(m_pProject->m_pDictionaries,
                            ZMElementType::Message_Dictionary_Border_Crossings, "Limits");
        m_pTag->GetSettings().setMessageLogIndex(int(plain->GetID()));
        auto page = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
        QList<ZMComboBox1*> combos = page->findChildren<ZMComboBox1*>("cbMessageLog");
        QCOMPARE(combos.size(), 2);
        auto* form = child<QWidget>(page.get(), "processingWidget");
        ZMComboBox1* own = form->isAncestorOf(combos[0]) ? combos[1] : combos[0];
        ZMComboBox1* limits = form->isAncestorOf(combos[0]) ? combos[0] : combos[1];
        QCOMPARE(own->count(), 2);
        QCOMPARE(own->itemText(0), QString("None"));
        QCOMPARE(own->currentText(), QString("Alarms"));
        QCOMPARE(limits->count(), 2);
        QCOMPARE(limits->itemText(1), QString("Limits"));
        QVERIFY(!modified());

        limits->setCurrentIndex(1);
        QCOMPARE(m_pTag->GetSettings().GetBordersMessageLog(), borders->GetID());
        own->setCurrentIndex(0);
        QCOMPARE(m_pTag->GetSettings().MessageLogIndex(), -1);
        QVERIFY(modified());

        // Opening the list shows a dictionary added meanwhile, by its path.
        ZMCoreBaseElement* folder =
            m_pProject->add(m_pProject->m_pDictionaries, ZMElementType::Group, "Hall");
        m_pProject->add(folder, ZMElementType::Message_Dictionary_Bit8, "Bits");
        own->showPopup();
        own->hidePopup();
        QCOMPARE(own->findText("Hall.Bits"), 2);
    }

    void controlsOfWrittenValuesFollowTheDirection()
    {
        auto page = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
        auto* value = child<QLineEdit>(page.get(), "leValue");
        auto* execute = child<QComboBox>(page.get(), "cbExecute");
        QVERIFY(!value->isVisible());
        child<QComboBox>(page.get(), "cbDirection")->setCurrentIndex(1);
        QCOMPARE(m_pTag->GetSettings().Direction(), 1);
        QTRY_VERIFY(value->isVisible());
        QVERIFY(execute->isVisible());
        page->hide();
        child<QComboBox>(page.get(), "cbDirection")->setCurrentIndex(0);
        page->show();
        QTRY_VERIFY(!value->isVisible());
    }

    // The caption the engineer reads above the direction list, found by where it stands.
    void theDirectionListIsCaptionedDirection()
    {
        auto page = openPage<ZMDriverRWTagEditorWidget>(*m_pProject, m_pTag, m_Tabs);
        auto* direction = child<QComboBox>(page.get(), "cbDirection");
        QTRY_VERIFY(direction->isVisible());
        const QRect combo(direction->mapTo(page.get(), QPoint()), direction->size());
        QLabel* caption = nullptr;
        int captionBottom = -1;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            const QRect at(label->mapTo(page.get(), QPoint()), label->size());
            if (label->isVisible() && at.left() == combo.left() && at.bottom() < combo.top() &&
                at.bottom() > captionBottom) {
                caption = label;
                captionBottom = at.bottom();
            }
        }
        QVERIFY(caption);
        QCOMPARE(caption->text(), QString("Direction:"));
        // Texts set again for another language keep it.
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(page.get(), &change);
        QCOMPARE(caption->text(), QString("Direction:"));
    }
};

QTEST_MAIN(DriverRWEditorPagesTest)
#include "tst_zm_driver_rw_editor_pages.moc"
