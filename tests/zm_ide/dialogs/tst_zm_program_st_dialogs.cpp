// The ST go-to, search and replace dialogs: the flags they build, the search text passed from
// one dialog to the next, the replace text kept across dialogs and the go-to number.

#include "zm_ide/dialogs/zm_program_st_dialogs.h"

#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "tests/zm_ide/zm_ide_test_support.h"

#include <QtTest>

// Each test builds the dialogs directly with null parents and drives them through their own
// widgets and slots, so no editor window is needed. What one dialog leaves for the next goes
// through state outside the dialog objects, which is why several tests open dialogs in sequence
// and why the order of hiding, closing and opening matters in them. Two dialogs are compared by
// what they emit, the go-to dialog by its result and number.
class TestProgramSTDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the store is redirected before a dialog is
    // built.
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // On Unix, QSettings takes its user folder from XDG_CONFIG_HOME, so this keeps the test
        // away from the settings of the account that runs it. It has to come before the first
        // settings access, because Qt remembers the folder it found.
        qputenv("XDG_CONFIG_HOME", m_settings.path().toLocal8Bit());
        ZMDialog::SetSettingsStore(QStringLiteral("zm-test"), QStringLiteral("st-dialogs"));
    }

    void flagsFollowTheOptions()
    {
        ZMProgramSTSearchDialog dialog(nullptr, nullptr);
        // QCOMPARE needs the same type on both sides, hence the cast. An untouched dialog already
        // gives 2, not 0.
        QCOMPARE(dialog.GetFlags(), static_cast<unsigned short>(2));
        dialog.m_pcbSearchArea->setCurrentIndex(1);
        // The second search area adds 8 to the starting 2.
        QCOMPARE(dialog.GetFlags(), static_cast<unsigned short>(10));
        dialog.m_pcbCaseSensetive->setChecked(true);
        dialog.m_pcbWholeWord->setChecked(true);
        dialog.m_pcbSearchBack->setChecked(true);
        // The three check boxes together add 21, that is 16 + 4 + 1, to the 10 from before. The
        // sum alone does not tell which box owns which bit.
        QCOMPARE(dialog.GetFlags(), static_cast<unsigned short>(31));
        QSignalSpy search(&dialog, &ZMProgramSTSearchDialog::onSearch);
        dialog.m_pleFindText->setText(QStringLiteral("abc"));
        dialog.on_pbFindNext_clicked();
        QCOMPARE(search.count(), 1);
        QCOMPARE(search.at(0).at(1).toString(), QStringLiteral("abc"));
    }

    void searchTextPassesFromOneDialogToTheNext()
    {
        {
            // Only the first line of a selection of several lines becomes the search text.
            ZMProgramSTSearchDialog dialog(QStringLiteral("alpha\nbeta"), nullptr, nullptr);
            dialog.show();
            QCOMPARE(dialog.m_pleFindText->text(), QStringLiteral("alpha"));
            // Clearing the field counts as a change too: the next dialog must open empty, not with
            // "alpha" again.
            dialog.m_pleFindText->setText(QString());
            dialog.hide();
        }
        ZMProgramSTReplaceDialog next(QString(), nullptr, nullptr);
        next.show();
        QVERIFY(next.m_pleFindText->text().isEmpty());
        next.m_pleFindText->setText(QStringLiteral("gamma"));
        next.hide();
        // The given text's first line is empty, so the dialog falls back to the text left by the
        // one before. That one is hidden but still alive here, so handing over the text cannot
        // wait for its destructor.
        ZMProgramSTSearchDialog last(QStringLiteral("\nx"), nullptr, nullptr);
        last.show();
        QCOMPARE(last.m_pleFindText->text(), QStringLiteral("gamma"));
    }

    void replaceTextIsKeptAfterAReplacePress()
    {
        {
            ZMProgramSTReplaceDialog dialog(nullptr, nullptr);
            QSignalSpy all(&dialog, &ZMProgramSTReplaceDialog::onReplaceAll);
            dialog.m_pleFindText->setText(QStringLiteral("a"));
            dialog.ReplaceEdit()->setText(QStringLiteral("b"));
            dialog.on_pbReplaceAll_clicked();
            QCOMPARE(all.count(), 1);
            QCOMPARE(all.at(0).at(2).toString(), QStringLiteral("b"));
            // Typed after the press and followed only by a close, so it must not replace the "b"
            // that was kept.
            dialog.ReplaceEdit()->setText(QStringLiteral("typed only"));
            dialog.close();
        }
        ZMProgramSTReplaceDialog next(nullptr, nullptr);
        QCOMPARE(next.ReplaceEdit()->text(), QStringLiteral("b"));
    }

    void goToReadsADecimalNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("line");
        QTest::newRow("plain") << "12" << true << 12;
        QTest::newRow("negative") << "-5" << true << -5;
        // Blanks alone are refused silently, while "-" and "1e3" are refused with a message; each
        // refusal leaves the number at 0.
        QTest::newRow("empty") << "  " << false << 0;
        QTest::newRow("minus alone") << "-" << false << 0;
        QTest::newRow("exponent") << "1e3" << false << 0;
    }

    void goToReadsADecimalNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, line);
        ZMProgramSTGoToDialog dialog(nullptr, nullptr);
        QCOMPARE(dialog.LineEdit()->text(), QStringLiteral("1"));
        // Typed key by key: none is dropped ("1e3" does not become line 13).
        dialog.LineEdit()->selectAll();
        QTest::keyClicks(dialog.LineEdit(), text);
        QCOMPARE(dialog.LineEdit()->text(), text);
        // For "  " the trimmed text is empty, so told is false although the entry is refused; for
        // "-" it is true.
        const bool told = !accepted && !text.trimmed().isEmpty();
        // The answer is set up before OK is pressed, because a modal box would hold up the press
        // until something closes it.
        const auto box = told ? zm_ide_test::answerNextBox(QMessageBox::Ok)
                              : std::make_shared<zm_ide_test::BoxSeen>();
        dialog.on_pbOK_clicked();
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog.GetLineNumber(), line);
        QCOMPARE(box->shown, told);
        if (told)
            QCOMPARE(box->text, QStringLiteral("\"%1\" is no line number: the field takes a whole "
                                               "number from -2147483648 to 2147483647 in decimal "
                                               "digits.")
                                    .arg(text));
    }

    // Style sheets and tools find the dialogs' widgets by these names.
    void eachDialogNamesItsWidgets()
    {
        // Collects the names of all descendants, not just direct children, and skips Qt's internal
        // ones, which start with "qt_". Sorting makes the result independent of the order in which
        // widgets were created; a name used twice stays in the list twice and fails the
        // comparison.
        const auto names = [](const QWidget& dialog) {
            QStringList found;
            for (const QWidget* child : dialog.findChildren<QWidget*>())
                if (!child->objectName().isEmpty() &&
                    !child->objectName().startsWith(QLatin1String("qt_")))
                    found << child->objectName();
            found.sort();
            return found;
        };
        const QStringList find = {QStringLiteral("cbCaseSensetive"),
                                  QStringLiteral("cbSearchArea"),
                                  QStringLiteral("cbSearchBack"),
                                  QStringLiteral("cbWholeWord"),
                                  QStringLiteral("gbSearchOptions"),
                                  QStringLiteral("lbFind"),
                                  QStringLiteral("lbSearchArea"),
                                  QStringLiteral("leFindText"),
                                  QStringLiteral("line"),
                                  QStringLiteral("pbFindNext"),
                                  QStringLiteral("widget")};
        ZMProgramSTGoToDialog go(nullptr, nullptr);
        // This list is compared as written, so its names must stay in sorted order.
        QCOMPARE(names(go), QStringList({QStringLiteral("lbStringNumber"), QStringLiteral("leText"),
                                         QStringLiteral("line"), QStringLiteral("pbCancel"),
                                         QStringLiteral("pbOK"), QStringLiteral("widget")}));
        ZMProgramSTSearchDialog search(nullptr, nullptr);
        QStringList expected = find + QStringList{QStringLiteral("pbBookmarks")};
        // The added name stands after "widget" until the list is sorted, and QCOMPARE on lists
        // compares position by position.
        expected.sort();
        QCOMPARE(names(search), expected);
        ZMProgramSTReplaceDialog replace(nullptr, nullptr);
        expected = find + QStringList{QStringLiteral("lbReplaceBy"),
                                      QStringLiteral("leReplaceText"),
                                      QStringLiteral("pbReplace"),
                                      QStringLiteral("pbReplaceAll"),
                                      QStringLiteral("pbReplaceAndFindNext"),
                                      QStringLiteral("widget_2")};
        expected.sort();
        QCOMPARE(names(replace), expected);
    }

private:
    // A member, so that the folder lasts through every test; QTemporaryDir removes it when the
    // test object is destroyed.
    QTemporaryDir m_settings;
};

QTEST_MAIN(TestProgramSTDialogs)
#include "tst_zm_program_st_dialogs.moc"
