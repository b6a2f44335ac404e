// The operator-name dialog: OK takes a surname and a name only while the project runs, stores
// them into the current user, writes one event-log record and closes; anything else leaves the
// dialog open with nothing changed and says in a box what is missing.

#include "zm_rtm/dialogs/zm_rtm_change_fio_dialog.h"

#include "tests/zm_rtm/dialogs/zm_dialogs_test_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Drives the dialog through its widgets and slots and checks what it leaves behind in the current
// user's settings and in the recorder's lists. Around each test or data row, init builds the user
// fixture, makes its operator current and starts a recorder, and cleanup takes them down again. A
// test that presses OK sets the load state on the settings singleton, shows a dialog, fills its
// fields and then compares. One data-driven test calls the OK slot directly, while the later tests
// send key and mouse events.
class ChangeFIODialogTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_SettingsDir;
    std::unique_ptr<zm_test::UsersFixture> m_pUsers;
    std::unique_ptr<zm_test::DialogRecorder> m_pRecorder;
    // Not deleted here: init takes it afresh from each new fixture, so it is meaningful only
    // between init and cleanup.
    ZMCoreUserStandardElement* m_pOperator = nullptr;

private slots:
    // Qt Test runs this once, before the first test, whereas init and cleanup run around every
    // data row.
    void initTestCase() { zm_test::SetUpDialogTests(m_SettingsDir); }
    void init()
    {
        m_pUsers = std::make_unique<zm_test::UsersFixture>();
        m_pOperator = m_pUsers->AddUser(m_pUsers->AddGroup(), "op", QString());
        // Only the surname is set, so the full name to be replaced reads just "Old". The tests
        // also use it as the mark that a refused OK stored nothing.
        m_pOperator->GetSettings()->setSurname(QStringLiteral("Old"));
        m_pUsers->Container()->SetCurrent(m_pOperator);
        m_pRecorder = std::make_unique<zm_test::DialogRecorder>();
    }
    void cleanup()
    {
        m_pRecorder.reset();
        m_pUsers.reset();
        // The load state is set on this singleton, so it is released after each row to keep one
        // row's state out of the next.
        zm_rtm::Settings::releaseInstance();
    }

    void formIsFixed()
    {
        ZMRTMChangeFIODialog dialog;
        // Equal minimum and maximum sizes are what keep the window from being resized.
        QCOMPARE(dialog.minimumSize(), QSize(252, 267));
        QCOMPARE(dialog.maximumSize(), QSize(252, 267));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ZM SCADA"));
        // The current user already has the surname "Old", yet the fields start empty: the dialog
        // does not fill in the present name.
        for (const char* name : {"leSurname", "leName", "lePatronymic"})
            QVERIFY(dialog.findChild<QLineEdit*>(name)->text().isEmpty());
    }

    void okTakesSurnameAndNameWhileRunning_data()
    {
        // Held as a plain int and cast to the enum in the test. State 2 is the one in which OK is
        // taken; the rows with 1 and 0 are refused.
        QTest::addColumn<int>("loadState");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("patronymic");
        QTest::addColumn<QString>("shown"); // empty: OK did nothing
        // The shown name is the whole surname followed by initials: "Abc", "Def", "Ghi" give "Abc
        // D. G.".
        QTest::newRow("all three") << 2 << "Abc"
                                   << "Def"
                                   << "Ghi"
                                   << "Abc D. G.";
        // At the bound of the account's fields: 255 bytes, a Cyrillic letter taking two.
        QTest::newRow("Cyrillic at the field's bound")
            << 2 << QString(127, QChar(0x0416)) << QString::fromUtf8("Ёлка 'А' \"Б\" 50%1")
            << QString(255, QLatin1Char('p'))
            << QString(127, QChar(0x0416)) + QString::fromUtf8(" Ё. p.");
        // An empty patronymic drops its initial together with the dot and the space before it, and
        // is no reason to refuse.
        QTest::newRow("no patronymic") << 2 << "Abc"
                                       << "Def"
                                       << ""
                                       << "Abc D.";
        QTest::newRow("no name") << 2 << "Abc"
                                 << ""
                                 << "Ghi"
                                 << "";
        QTest::newRow("no surname") << 2 << ""
                                    << "Def"
                                    << "Ghi"
                                    << "";
        // All three fields are filled here and in the next row, so only the load state can cause
        // the refusal.
        QTest::newRow("project stopped") << 1 << "Abc"
                                         << "Def"
                                         << "Ghi"
                                         << "";
        QTest::newRow("no project") << 0 << "Abc"
                                    << "Def"
                                    << "Ghi"
                                    << "";
    }
    void okTakesSurnameAndNameWhileRunning()
    {
        QFETCH(int, loadState);
        QFETCH(QString, surname);
        QFETCH(QString, name);
        QFETCH(QString, patronymic);
        QFETCH(QString, shown);
        zm_rtm::Settings::instance()->SetLoadState(static_cast<zm_rtm::LoadState>(loadState));
        ZMRTMChangeFIODialog dialog;
        // Without this the dialog would be hidden from the start, and the later check that OK
        // closed it would pass for nothing.
        dialog.show();
        dialog.findChild<QLineEdit*>("leSurname")->setText(surname);
        dialog.findChild<QLineEdit*>("leName")->setText(name);
        dialog.findChild<QLineEdit*>("lePatronymic")->setText(patronymic);
        dialog.on_pbOK_clicked();

        if (shown.isEmpty()) {
            QVERIFY(dialog.isVisible());
            QVERIFY(m_pRecorder->customMessages.isEmpty());
            QCOMPARE(m_pOperator->GetSettings()->Surname(), QStringLiteral("Old"));
            return;
        }
        QVERIFY(m_pRecorder->criticalTexts.isEmpty());
        QVERIFY(!dialog.isVisible());
        // The dialog closes with Rejected even after a change was stored, so a caller cannot tell
        // from the result code whether the name changed.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(ZMUsersContainer::instance()->GetCurrentFIO(), shown);
        // Stored as typed, whole.
        QCOMPARE(m_pOperator->GetSettings()->Surname(), surname);
        // In the Cyrillic row the name holds quotes and "%1", which must come through unaltered.
        QCOMPARE(m_pOperator->GetSettings()->Name(), name);
        // The same row fills this field to the limit: 255 one-byte letters make 255 bytes, while
        // the surname's 127 two-byte letters make 254.
        QCOMPARE(m_pOperator->GetSettings()->Patronymic(), patronymic);
        // QCOMPARE leaves the test on a mismatch, so first() below is never called on an empty
        // list.
        QCOMPARE(m_pRecorder->customMessages.size(), 1);
        const zm_test::DialogRecorder::Custom& record = m_pRecorder->customMessages.first();
        QCOMPARE(record.category, QStringLiteral("normal"));
        QCOMPARE(record.priority, 0);
        QCOMPARE(record.message,
                 QString::fromUtf8("Изменение имени пользователя: \"Old\" -> \"%1\"").arg(shown));
        QCOMPARE(record.sender, QStringLiteral("Operator"));
    }

    // Any name may be typed, another user's too: the record of the change, written under the new
    // name, names the one given up, so the log still tells who goes on under it.
    void theRecordOfAChangeNamesTheNameGivenUp()
    {
        m_pOperator->GetSettings()->setName(QStringLiteral("Bob"));
        // Confirms the starting name, since the record is later searched for exactly this text.
        QCOMPARE(ZMUsersContainer::instance()->GetCurrentFIO(), QStringLiteral("Old B."));
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
        ZMRTMChangeFIODialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(dialog.findChild<QLineEdit*>("leSurname"), "Smith");
        QTest::keyClicks(dialog.findChild<QLineEdit*>("leName"), "Anna");
        // A real click also covers the connection from the button to the slot, which a direct call
        // would bypass.
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbOK"), Qt::LeftButton);
        QCOMPARE(ZMUsersContainer::instance()->GetCurrentFIO(), QStringLiteral("Smith A."));
        QCOMPARE(m_pRecorder->customMessages.size(), 1);
        const QString message = m_pRecorder->customMessages.first().message;
        // Looks for both names in any order; the full wording and order are compared in the
        // data-driven test above.
        QVERIFY2(message.contains("\"Old B.\"") && message.contains("\"Smith A.\""),
                 qPrintable(message));
    }

    // Typed and clicked as the operator does: an OK that is not taken says why in a box, stores
    // nothing and leaves what was typed in the fields.
    void refusedOkSaysWhyAndKeepsWhatWasTyped_data()
    {
        QTest::addColumn<int>("loadState");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::newRow("no name") << 2 << "Jones"
                                 << ""
                                 << "The name was not changed: type the name.";
        QTest::newRow("no surname") << 2 << ""
                                    << "Ann"
                                    << "The name was not changed: type the surname.";
        // Both missing fields are named in one message, not one per attempt.
        QTest::newRow("neither") << 2 << ""
                                 << ""
                                 << "The name was not changed: type the surname and the name.";
        QTest::newRow("project stopped")
            << 1 << "Jones"
            << "Ann"
            << "The name was not changed: the project does not run. The name is changed while it "
               "runs.";
        // Longer than the account's field: stored, it would be cut.
        QTest::newRow("surname past its field")
            << 2 << QString(128, QChar(0x0416)) << "Ann"
            << "The name was not changed: the surname takes 256 bytes of UTF-8 (a Cyrillic letter "
               "takes two), and the account holds at most 255.";
        // The limit counts bytes, not letters: 256 Latin letters are one byte over, just as 128
        // Cyrillic ones are in the row above.
        QTest::newRow("name past its field")
            << 2 << "Jones" << QString(256, QLatin1Char('n'))
            << "The name was not changed: the name takes 256 bytes of UTF-8 (a Cyrillic letter "
               "takes two), and the account holds at most 255.";
    }
    void refusedOkSaysWhyAndKeepsWhatWasTyped()
    {
        QFETCH(int, loadState);
        QFETCH(QString, surname);
        QFETCH(QString, name);
        QFETCH(QString, why);
        zm_rtm::Settings::instance()->SetLoadState(static_cast<zm_rtm::LoadState>(loadState));
        ZMRTMChangeFIODialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* surnameEdit = dialog.findChild<QLineEdit*>("leSurname");
        auto* nameEdit = dialog.findChild<QLineEdit*>("leName");
        // Key by key, a Cyrillic letter as one key's text.
        for (const auto& [edit, text] :
             {std::pair(surnameEdit, surname), std::pair(nameEdit, name)})
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbOK"), Qt::LeftButton);

        // Comparing the whole list also proves that a single box was shown, even when two fields
        // are missing.
        QCOMPARE(m_pRecorder->criticalTexts, QStringList{why});
        QCOMPARE(m_pRecorder->criticalTitles,
                 QStringList{zm_rtm::Settings::instance()->GetProgramTitle()});
        QVERIFY(dialog.isVisible());
        // The overlong rows come back at full length, so the field itself does not cut the text
        // and the length is judged on OK.
        QCOMPARE(surnameEdit->text(), surname);
        QCOMPARE(nameEdit->text(), name);
        QVERIFY(m_pRecorder->customMessages.isEmpty());
        // This matters most in the rows where only the name is at fault: a valid surname must not
        // be stored before the name has been checked too.
        QCOMPARE(m_pOperator->GetSettings()->Surname(), QStringLiteral("Old"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ChangeFIODialogTest)
#include "tst_zm_rtm_change_fio_dialog.moc"
