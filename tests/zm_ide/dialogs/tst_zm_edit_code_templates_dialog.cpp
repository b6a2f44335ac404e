// The code-template dialogs over real template files in a temporary folder: reading and
// writing the file, OK only after a change, OK that cannot write the file keeping the dialog open,
// an unreadable file kept aside, and what is planted at the file's name.

#include "zm_ide/dialogs/zm_edit_code_templates_dialog.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_planted_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <optional>

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

// Most tests write a template file by hand or through the library, open the dialog on its folder,
// act on it and then read the file back, as raw bytes where the exact contents matter and as
// parsed templates otherwise. Each test makes its own temporary folder, so none sees another's
// files. Dialogs are often kept in inner blocks, so that they are destroyed before the file is
// examined or a second dialog opens it. Where a message box is expected, its answer is arranged
// before the click, because the click does not return until the box is closed.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A failed QVERIFY marks the test as failed but returns only from
// this helper, and the caller goes on.
void WriteAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The file checks of this thread are made as the user "nobody" while it lives, so that a folder
// that only its owner may write refuses the test run as root too.
class FileChecksAsNobody
{
public:
    // Root ignores permission bits, so the read-only case could not fail for it. setfsuid changes
    // only the identity used for file access and leaves the effective user at 0, which is why the
    // destructor can make the same test and switch back. For an ordinary user both do nothing.
    FileChecksAsNobody()
    {
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~FileChecksAsNobody()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }
};

} // namespace

// Needed so that the kind can be stored in a test data column and fetched again.
Q_DECLARE_METATYPE(zm_planted::Kind)

class TestEditCodeTemplatesDialog : public QObject
{
    Q_OBJECT

private slots:
    // Backslashes become slashes on Linux too, and a folder given with a closing slash does not
    // get a second one.
    void pathIsJoinedWithForwardSlashes()
    {
        QCOMPARE(zm_ide::CodeTemplatesFilePath("C:\\zm\\Templates"),
                 QStringLiteral("C:/zm/Templates/codetemplates.st"));
        QCOMPARE(zm_ide::CodeTemplatesFilePath("/opt/zm/Templates/"),
                 QStringLiteral("/opt/zm/Templates/codetemplates.st"));
    }

    void templatesSurviveAWriteAndARead()
    {
        QTemporaryDir dir;
        const QString path = zm_ide::CodeTemplatesFilePath(dir.path());
        // The three entries cover line breaks with a tab, a name used twice with empty fields, and
        // a name padded with blanks beside non-ASCII text, characters that XML must escape and a
        // literal ";r;".
        const QList<ZMCodeTemplate> written{
            {"IF", "condition", "IF | THEN\n\tx := 1;\nEND_IF;"},
            {"IF", "", ""},
            {"  blank ", "\xd0\x9f\xd1\x80\xd0\xb8", "a;r;b <&> \"q\""},
        };
        QVERIFY(zm_ide::WriteCodeTemplates(path, written));
        const QByteArray text = ReadAll(path);
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
        // Fixes the layout of the file as well: one template per line, indented by a tab.
        QVERIFY(text.contains("\n\t<template name=\"IF\" description=\"condition\""));
        QList<ZMCodeTemplate> read;
        QVERIFY(zm_ide::ReadCodeTemplates(path, read));
        QCOMPARE(read.size(), 3);
        QCOMPARE(read[0].code, written[0].code);
        // Both templates called "IF" come back in their order, so the list is not keyed by name.
        QCOMPARE(read[1].name, QStringLiteral("IF"));
        QCOMPARE(read[2].name, written[2].name);
        QCOMPARE(read[2].description, written[2].description);
        // The stored ";r;" of a code reads back as a line break.
        QCOMPARE(read[2].code, QStringLiteral("a\nb <&> \"q\""));

        // An empty list is a valid file and not a read error. The list still holds three entries
        // from the read above, so this also shows that reading replaces the old contents.
        QVERIFY(zm_ide::WriteCodeTemplates(path, {}));
        QVERIFY(zm_ide::ReadCodeTemplates(path, read));
        QVERIFY(read.isEmpty());
    }

    void okWritesOnlyAfterAChange()
    {
        QTemporaryDir dir;
        const QString path = zm_ide::CodeTemplatesFilePath(dir.path());
        // Written unlike the program's own output, with an unknown element and a template without
        // a name, so that any rewriting would change the bytes and be noticed.
        WriteAll(path, "<?xml version=\"1.0\"?><templates><template name=\"a\" description=\"d\" "
                       "text=\"x;r;y\"/><other/><template description=\"no name\"/></templates>");
        const QByteArray before = ReadAll(path);
        {
            ZMEditCodeTemplatesDialog dialog(nullptr, dir.path());
            // Of the three child elements only the template with a name becomes a row.
            QCOMPARE(dialog.Table()->rowCount(), 1);
            // The first row is selected on opening, and its code is shown with ";r;" turned into a
            // line break.
            QCOMPARE(dialog.CodeEdit()->toPlainText(), QStringLiteral("x\ny"));
            QVERIFY(!dialog.CodeEdit()->isReadOnly());
            dialog.on_pbOK_clicked();
        }
        QCOMPARE(ReadAll(path), before);
        {
            ZMEditCodeTemplatesDialog dialog(nullptr, dir.path());
            // A change is made before Cancel, so the unchanged file shows that the edit was thrown
            // away and not merely that nothing was edited.
            dialog.CodeEdit()->setPlainText(QStringLiteral("changed"));
            dialog.on_pbCancel_clicked();
        }
        QCOMPARE(ReadAll(path), before);
        {
            ZMEditCodeTemplatesDialog dialog(nullptr, dir.path());
            dialog.CodeEdit()->setPlainText(QStringLiteral("new\ncode"));
            dialog.AddTemplate(QStringLiteral("b"), QStringLiteral("second"));
            // Adding moves the selection to the new row, whose code is empty. The code typed for
            // the first row has to be kept at that moment, which the check of read[0] below
            // confirms.
            QVERIFY(dialog.CodeEdit()->toPlainText().isEmpty());
            dialog.on_pbOK_clicked();
        }
        QList<ZMCodeTemplate> read;
        QVERIFY(zm_ide::ReadCodeTemplates(path, read));
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].code, QStringLiteral("new\ncode"));
        QCOMPARE(read[1].name, QStringLiteral("b"));
        // Only the rows that were loaded are written, so the first real save drops the entry
        // without a name.
        QVERIFY(!ReadAll(path).contains("no name"));
    }

    // The engineer's way through the form's named widgets: only Yes in the delete question removes
    // the row; with nothing left, Edit and Delete are off and the code cannot be typed into.
    void deleteAsksAndOnlyYesRemovesTheRow()
    {
        QTemporaryDir dir;
        const QString path = zm_ide::CodeTemplatesFilePath(dir.path());
        WriteAll(path, "<?xml version=\"1.0\"?><templates><template name=\"a\" text=\"A\"/>"
                       "<template name=\"b\" text=\"B\"/></templates>");
        ZMEditCodeTemplatesDialog dialog(nullptr, dir.path());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* del = dialog.findChild<QPushButton*>(QStringLiteral("pbDelete"));
        auto* edit = dialog.findChild<QPushButton*>(QStringLiteral("pbEdit"));
        auto* code = dialog.findChild<QTextEdit*>(QStringLiteral("teCode"));
        QVERIFY(del && edit && code && dialog.findChild<QTableWidget*>("twDescription"));
        // The answers run one after another on the same dialog: Escape and closing the box leave
        // both rows, Return deletes "a" and shows the code of "b", closing leaves it, and the last
        // Return empties the table.
        const struct
        {
            int key; // 0: the box's window is closed
            int rowsLeft;
            const char* codeShown;
        } answers[] = {{Qt::Key_Escape, 2, "A"},
                       {0, 2, "A"},
                       {Qt::Key_Return, 1, "B"},
                       {0, 1, "B"},
                       {Qt::Key_Return, 0, ""}};
        for (const auto& answer : answers) {
            QString asked;
            // The question is modal and holds the click below until it is answered. The timer is
            // therefore queued first and fires inside the box's own event loop.
            QTimer::singleShot(0, &dialog, [&asked, key = answer.key] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // Without a box the text stays empty, and the comparison after the click fails.
                if (!box)
                    return;
                asked = box->text();
                if (key == 0)
                    box->close();
                else
                    QTest::keyClick(box, Qt::Key(key));
            });
            QTest::mouseClick(del, Qt::LeftButton);
            QCOMPARE(asked, QStringLiteral("Are you sure you want to delete this code templete?"));
            QCOMPARE(dialog.Table()->rowCount(), answer.rowsLeft);
            QCOMPARE(code->toPlainText(), QString::fromLatin1(answer.codeShown));
        }
        // The buttons follow the table only on a timer tick, so one is made by hand before they
        // are checked.
        dialog.OnUpdateTimer();
        QVERIFY(!del->isEnabled());
        QVERIFY(!edit->isEnabled());
        QVERIFY(code->isReadOnly());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pbOK")), Qt::LeftButton);
        // Deleting the last template is a change like any other: the file is written with an empty
        // root and is not left as it was.
        QCOMPARE(ReadAll(path),
                 QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<templates/>\n"));
    }

    void anUnreadableFileIsKeptAsideBeforeItIsReplaced()
    {
        QTemporaryDir dir;
        const QString path = zm_ide::CodeTemplatesFilePath(dir.path());
        // Cut off in the middle of an attribute, as by an interrupted write, so it cannot be
        // parsed.
        const QByteArray broken = "<templates><template name=\"half";
        WriteAll(path, broken);
        {
            ZMEditCodeTemplatesDialog dialog(nullptr, dir.path());
            QCOMPARE(dialog.Table()->rowCount(), 0);
            // OK writes only when something has changed, so a template is added to make it replace
            // the broken file.
            dialog.AddTemplate(QStringLiteral("t"), QString());
            dialog.on_pbOK_clicked();
        }
        QCOMPARE(ReadAll(path + ".bak"), broken);
        QList<ZMCodeTemplate> read;
        QVERIFY(zm_ide::ReadCodeTemplates(path, read));
        QCOMPARE(read.size(), 1);
        // A second broken file goes beside the first one rather than over it.
        WriteAll(path, "not xml");
        {
            ZMEditCodeTemplatesDialog dialog(nullptr, dir.path());
            dialog.AddTemplate(QStringLiteral("u"), QString());
            dialog.on_pbOK_clicked();
        }
        // The first copy keeps the name ".bak" and its contents, and the second gets the next free
        // name, ".bak1".
        QCOMPARE(ReadAll(path + ".bak"), broken);
        QCOMPARE(ReadAll(path + ".bak1"), QByteArray("not xml"));
    }

    void aLinkOrAPipePlantedAtTheFileIsNeitherWrittenThroughNorRead_data()
    {
        QTest::addColumn<zm_planted::Kind>("kind");
        for (const zm_planted::Kind kind :
             {zm_planted::Kind::LinkToFile, zm_planted::Kind::LinkToNothing,
              zm_planted::Kind::Pipe})
            QTest::newRow(zm_planted::Name(kind)) << kind;
    }

    void aLinkOrAPipePlantedAtTheFileIsNeitherWrittenThroughNorRead()
    {
        QFETCH(zm_planted::Kind, kind);
        QTemporaryDir dir;
        const QString path = zm_ide::CodeTemplatesFilePath(dir.path());
        // Planted before the dialog is made, so that both the reading on opening and the writing
        // on OK meet it.
        zm_planted::Planted planted(kind, path.toStdString(), dir.path().toStdString());
        QVERIFY(planted.Made());
        // Opening a named pipe for reading waits until somebody opens its other end, so a dialog
        // that simply opened what lies there would hang. The watch is started before the dialog
        // for that reason.
        zm_planted::PipeWatch watch(planted);
        {
            ZMEditCodeTemplatesDialog dialog(nullptr, dir.path());
            dialog.AddTemplate(QStringLiteral("t"), QString());
            dialog.on_pbOK_clicked();
        }
        QVERIFY2(!watch.Waited(), "the dialog waited on the pipe");
        // Compared as text, so that a failure prints what was harmed.
        QCOMPARE(QString::fromStdString(planted.Damage()), QString());
        // The link itself was moved aside. A copy made by following it would be an ordinary file
        // holding the target's contents.
        if (kind == zm_planted::Kind::LinkToFile)
            QVERIFY2(QFileInfo(path + ".bak").isSymLink(), "the link is kept aside as it is");
        QList<ZMCodeTemplate> read;
        // The file's name now leads to a readable file with the one new template, whatever was
        // planted there.
        QVERIFY(zm_ide::ReadCodeTemplates(path, read));
        QCOMPARE(read.size(), 1);
    }

    // OK with a file that cannot be written keeps the dialog open with the templates as edited
    // and says why; once the folder can be written, OK saves them and closes.
    void okThatCannotWriteKeepsTheDialogOpenAndSaysWhy_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder") << "Templates" << true << "Permission denied";
        QTest::newRow("missing folder") << "Missing/Templates" << false << "No such file";
    }

    void okThatCannotWriteKeepsTheDialogOpenAndSaysWhy()
    {
        QFETCH(QString, folder);
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // A temporary folder is open to its owner alone. As "nobody" the test could not even pass
        // through it, and the refusal would come from this folder instead of the read-only one
        // below it.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
        const QString templates = dir.filePath(folder);
        if (readOnly) {
            // The folder has to be made first and closed to writing afterwards. Reading and
            // searching stay allowed, so that only the write fails.
            QVERIFY(QDir().mkpath(templates));
            QVERIFY(QFile::setPermissions(templates, QFile::ReadOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther));
        }
        ZMEditCodeTemplatesDialog dialog(nullptr, templates);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.AddTemplate(QStringLiteral("loop"), QStringLiteral("a FOR loop"));
        {
            // Optional, because only the read-only row needs the switch. The block ends it before
            // the second OK, which has to be able to write.
            std::optional<FileChecksAsNobody> nobody;
            if (readOnly)
                nobody.emplace();
            // Arranged before the click, since the box would otherwise wait for an answer and the
            // click would not return.
            const auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            QVERIFY(box->shown);
            QVERIFY2(box->text.contains(dialog.GetPath()), qPrintable(box->text));
            QVERIFY2(box->text.contains(reason), qPrintable(box->text));
        }
        QVERIFY(dialog.isVisible());
        // Rejected is also the value a dialog has before it is closed, so together with its being
        // visible this shows that OK did not end it.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.Table()->rowCount(), 1);
        // The failed attempt leaves no empty or partly written file behind.
        QVERIFY(!QFileInfo::exists(dialog.GetPath()));

        // Makes the folder for the "missing folder" row and simply succeeds for the other, where
        // it already exists.
        QVERIFY(QDir().mkpath(templates));
        QVERIFY(QFile::setPermissions(templates,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Nothing is edited between the two clicks, so the dialog must still count the templates
        // as changed after the failed write. Otherwise this OK would close it without saving.
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QList<ZMCodeTemplate> read;
        QVERIFY(zm_ide::ReadCodeTemplates(dialog.GetPath(), read));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].name, QStringLiteral("loop"));
    }

    void descriptionDialogNeedsANameAndReportsChanges()
    {
        ZMEditCodeDescriptionDialog dialog(ecdsEdit, "name", "text", nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit code template"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("leShortcutName")), dialog.NameEdit());
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("pbOK")), dialog.OkButton());
        // A name of blanks alone counts as no name. The state of OK changes on the tick.
        dialog.NameEdit()->setText(QStringLiteral("   "));
        dialog.OnUpdateTimer();
        QVERIFY(!dialog.OkButton()->isEnabled());
        dialog.NameEdit()->setText(QStringLiteral("name"));
        // The name is the original again, so nothing has changed and OK closes as Rejected, which
        // tells the caller that there is nothing to store.
        dialog.on_pbOK_clicked();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        ZMEditCodeDescriptionDialog add(ecdsAdd, QString(), QString(), nullptr);
        QCOMPARE(add.windowTitle(), QStringLiteral("Add code template"));
        add.NameEdit()->setText(QStringLiteral(" x "));
        add.on_pbOK_clicked();
        QCOMPARE(add.result(), int(QDialog::Accepted));
        // Blanks around a name are kept as typed, although a name made only of blanks is refused.
        QCOMPARE(add.GetName(), QStringLiteral(" x "));
    }
};

// Runs the test slots in the order they are declared, those with a _data function once for each of
// its rows.
QTEST_MAIN(TestEditCodeTemplatesDialog)
#include "tst_zm_edit_code_templates_dialog.moc"
