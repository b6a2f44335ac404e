// The new-project dialog, headless: the template list (sorted without regard to case, folders
// left out), the template file listed taken whatever its name's dots and case, the composed paths,
// the refusals in their order, and the question about an existing project file, which deletes
// nothing; the main window's command then replaces that file only once the template was copied.

#include "zm_ide/dialogs/zm_new_project_dialog.h"

#include "core/base/zm_core.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/main_window/mainwindow.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class NewProjectDialogTest : public QObject
{
    Q_OBJECT

private:
    void touch(const QString& path, const QByteArray& bytes = "x")
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Fills the dialog, presses OK and returns the message box text it showed (empty: none).
    QString pressOK(ZMNewProjectDialog& dialog, const QString& location, const QString& name,
                    int row, QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        // Typed, as the engineer fills the fields.
        dialog.LocationEdit()->clear();
        QTest::keyClicks(dialog.LocationEdit(), location);
        dialog.NameEdit()->clear();
        QTest::keyClicks(dialog.NameEdit(), name);
        dialog.Templates()->clearSelection();
        if (row >= 0)
            dialog.Templates()->item(row)->setSelected(true);
        auto seen = zm_ide_test::answerNextBox(answer);
        dialog.OKButton()->click();
        QTest::qWait(50);
        if (!seen->shown)
            QTest::qWait(200);
        return seen->shown ? seen->text : QString();
    }

    zm_ide_test::SettingsStore m_Store;
    std::unique_ptr<QTemporaryDir> m_pDir;

private slots:
    void init()
    {
        m_Store.clear();
        m_pDir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_pDir->path()).mkpath("program/Templates/folder.zmtemplate"));
        for (const char* name :
             {"b.zmtemplate", "A.zmtemplate", "c.ZMTEMPLATE", ".hidden.zmtemplate"})
            touch(m_pDir->filePath(QStringLiteral("program/Templates/") + name));
        zm_ide::Settings::instance()->SetProgramDirPath(m_pDir->filePath("program"));
    }

    void cleanup()
    {
        m_pDir.reset();
        zm_ide::Settings::releaseInstance();
    }

    // A click into the name or the location selects what the field holds, so that typing
    // replaces it.
    void aClickIntoANameOrLocationSelectsItsText()
    {
        ZMNewProjectDialog dialog(nullptr);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.NameEdit()->setText(QStringLiteral("Pump station"));
        dialog.LocationEdit()->setText(QStringLiteral("/tmp/projects"));
        dialog.Templates()->setFocus();
        for (QLineEdit* field : {dialog.NameEdit(), dialog.LocationEdit()}) {
            QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier,
                              QPoint(field->width() / 3, field->height() / 2));
            QTRY_VERIFY(field->hasFocus());
            QTRY_COMPARE(field->selectedText(), field->text());
        }
    }

    void templatesAreListedByNameWithoutRegardToCase()
    {
        ZMNewProjectDialog dialog(nullptr);
        QStringList names;
        for (int i = 0; i < dialog.Templates()->count(); ++i)
            names << dialog.Templates()->item(i)->text();
        QCOMPARE(names, (QStringList{"A", "b", "c"}));
        QVERIFY(dialog.Templates()->selectedItems().isEmpty());
    }

    // What the list shows chosen is what OK takes. A row that is current while the list has the
    // focus is drawn as chosen: at opening, and as the Tab key walks through the dialog, no row
    // looks chosen, and OK says none is; a row chosen with the arrow key is the one OK takes.
    void whatTheListShowsChosenIsWhatOKTakes()
    {
        ZMNewProjectDialog dialog(nullptr);
        dialog.LocationEdit()->setText(m_pDir->path());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QListWidget* list = dialog.Templates();
        const auto shownChosenButNotChosen = [list] {
            QListWidgetItem* current = list->currentItem();
            return list->hasFocus() && current && !current->isSelected();
        };
        QVERIFY(!shownChosenButNotChosen());
        // Once round the six stops of the Tab order, back to where the focus was.
        QWidget* first = QApplication::focusWidget();
        for (int step = 0; step < 6; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(!shownChosenButNotChosen(), qPrintable(QString::number(step)));
        }
        QCOMPARE(QApplication::focusWidget(), first);
        list->setFocus(Qt::TabFocusReason);
        QVERIFY(!shownChosenButNotChosen());
        QVERIFY(list->selectedItems().isEmpty());
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->currentItem(), list->selectedItems().first());
        const QString chosen = list->currentItem()->data(Qt::UserRole).toString();
        dialog.NameEdit()->setText(QStringLiteral("plant"));
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QTest::mouseClick(dialog.OKButton(), Qt::LeftButton);
        QVERIFY2(!seen->shown, qPrintable(seen->text));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.TemplateFilePath(),
                 m_pDir->filePath(QStringLiteral("program/Templates/") + chosen));
    }

    void entriesAreRefusedInTheirOrder()
    {
        ZMNewProjectDialog dialog(nullptr);
        dialog.show();
        QCOMPARE(pressOK(dialog, "   ", "", -1), QString("No project location selected."));
        QCOMPARE(pressOK(dialog, m_pDir->path(), " ", -1), QString("No project name selected."));
        QCOMPARE(pressOK(dialog, m_pDir->path(), "plant", -1),
                 QString("No template of project selected."));
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.ProjectFilePath().isEmpty());
    }

    // The name is the project file's and its runtime folder's: one that is a path, or that the
    // export would read as one, is refused on OK naming the character; a name in the plant's
    // language with quotes and signs is the file's as typed, in the folder chosen.
    void aNameThatIsAPathIsRefusedAndAnyOtherIsTheFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("told"); // empty: taken
        QTest::newRow("a way out") << "../elsewhere"
                                   << "\"/\" separates folders";
        QTest::newRow("a folder inside") << "a/b"
                                         << "\"/\" separates folders";
        QTest::newRow("a backslash") << "Насос\\1"
                                     << "\"\\\" is taken for a separator of folders";
        QTest::newRow("two dots") << ".."
                                  << "\"..\" names a folder that already stands";
        QTest::newRow("Cyrillic, quotes and signs") << "Завод 'Север' \"№1\"; 50% #w#"
                                                    << "";
    }
    void aNameThatIsAPathIsRefusedAndAnyOtherIsTheFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, told);
        ZMNewProjectDialog dialog(nullptr);
        dialog.show();
        dialog.LocationEdit()->setText(m_pDir->path());
        dialog.NameEdit()->clear();
        // Key by key, each character as one key's text.
        for (const QChar c : name)
            QTest::sendKeyEvent(QTest::Click, dialog.NameEdit(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        QCOMPARE(dialog.NameEdit()->text(), name);
        dialog.Templates()->item(1)->setSelected(true);
        auto seen = zm_ide_test::answerNextBox(QMessageBox::Ok);
        dialog.OKButton()->click();
        if (told.isEmpty()) {
            QVERIFY2(!seen->shown, qPrintable(seen->text));
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.ProjectFilePath(), m_pDir->filePath(name + ".zm_scada_prj"));
            return;
        }
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->text, QString("The project name \"%1\" cannot be used: %2. Type the name "
                                     "alone and choose its folder with \"Select...\".")
                                 .arg(name, told));
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.ProjectFilePath().isEmpty());
    }

    void pathsAreComposedOnceWithTrimmedEntries_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "%1"
                               << "plant"
                               << "%1/plant.zm_scada_prj";
        QTest::newRow("trailing slash") << "%1/"
                                        << "plant"
                                        << "%1/plant.zm_scada_prj";
        QTest::newRow("blanks and extension") << "  %1  "
                                              << " plant.zm_scada_prj "
                                              << "%1/plant.zm_scada_prj";
        // The file gets its extension whatever the folder's path holds, else the Open dialog's
        // filter hides it.
        QTest::newRow("folder named like a project") << "%1/old.zm_scada_prj"
                                                     << "plant"
                                                     << "%1/old.zm_scada_prj/plant.zm_scada_prj";
        QTest::newRow("extension inside the name") << "%1"
                                                   << "plant.zm_scada_prj.v2"
                                                   << "%1/plant.zm_scada_prj.v2.zm_scada_prj";
    }

    void pathsAreComposedOnceWithTrimmedEntries()
    {
        QFETCH(QString, location);
        QFETCH(QString, name);
        QFETCH(QString, file);
        ZMNewProjectDialog dialog(nullptr);
        dialog.show();
        QCOMPARE(pressOK(dialog, location.arg(m_pDir->path()), name, 1), QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.ProjectFilePath(), file.arg(m_pDir->path()));
        QCOMPARE(dialog.TemplateFilePath(), m_pDir->filePath("program/Templates/b.zmtemplate"));
        // The folder is kept exactly as typed.
        QCOMPARE(zm_ide::Settings::instance()->GetLastNewProjectDir(),
                 location.arg(m_pDir->path()));
    }

    // A new account has no documents folder, which the dialog proposes first: OK makes it; a
    // folder that cannot be made is refused with the system's reason and what to do.
    void theProposedFolderIsMadeOnOKOrRefusedWithItsReason()
    {
        const QByteArray oldHome = qgetenv("HOME");
        const QString home = m_pDir->filePath("home");
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", QFile::encodeName(home));
        const QString documents = home + "/Documents";
        {
            ZMNewProjectDialog dialog(nullptr);
            dialog.show();
            const QString proposed = dialog.LocationEdit()->text();
            QCOMPARE(proposed, documents);
            QVERIFY(!QFileInfo::exists(documents));
            QCOMPARE(pressOK(dialog, proposed, "Plant1", 0), QString());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(QFileInfo(documents).isDir());
            QCOMPARE(dialog.ProjectFilePath(), documents + "/Plant1.zm_scada_prj");
        }
        touch(m_pDir->filePath("a file"));
        const QString below = m_pDir->filePath("a file/projects");
        ZMNewProjectDialog dialog(nullptr);
        dialog.show();
        const QString refusal = pressOK(dialog, below, "Plant1", 0);
        QCOMPARE(refusal, QString("The folder \"%1\" cannot be used: %2: Not a directory.\n"
                                  "Choose another location with \"Select...\", or make this "
                                  "folder writable.")
                              .arg(below, below));
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.ProjectFilePath().isEmpty());
        qputenv("HOME", oldHome);
    }

    void anExistingProjectIsKeptByTheDialogWhateverTheAnswer()
    {
        const QString existing = m_pDir->filePath("plant.zm_scada_prj");
        touch(existing, "the older project");
        ZMNewProjectDialog dialog(nullptr);
        dialog.show();
        const QString question = QString("File \"%1\" already exists!\nRewrite?").arg(existing);
        QCOMPARE(pressOK(dialog, m_pDir->path(), "plant", 0, QMessageBox::No), question);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.ProjectFilePath().isEmpty());
        QCOMPARE(pressOK(dialog, m_pDir->path(), "plant", 0, QMessageBox::Yes), question);
        QCOMPARE(dialog.ProjectFilePath(), existing);
        // Yes only allowed the replacement: the file goes once the template has been copied.
        QVERIFY(QFile::exists(existing));
    }

    void theDialogReopensWhereItWasLeftInTheProgramsStore()
    {
        // The window names the program's settings store for every dialog.
        MainWindow window(nullptr);
        window.SetAskOnExit(false);
        zm_ide::Settings::instance()->SetProgramDirPath(m_pDir->filePath("program"));
        const QRect placed(40, 50, 420, 310);
        {
            ZMNewProjectDialog dialog(&window);
            dialog.setGeometry(placed);
            dialog.findChild<QPushButton*>("pbCancel")->click();
        }
        QCOMPARE(QSettings("Virelo", "zm_ide").value("ZMNPD").toRect(), placed);
        ZMNewProjectDialog again(&window);
        QCOMPARE(again.geometry(), placed);
    }

    // The listed template is the file taken, whatever further dots and case of the extension its
    // name has: the new-project command makes the project from it and opens it.
    void theNewProjectCommandTakesTheTemplateFileListed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown");
        QTest::newRow("further dots") << "pump.v2.zmtemplate"
                                      << "pump";
        QTest::newRow("upper-case extension") << "Boiler.ZMTEMPLATE"
                                              << "Boiler";
        QTest::newRow("both") << "line.3.ZmTemplate"
                              << "line";
    }

    void theNewProjectCommandTakesTheTemplateFileListed()
    {
        QFETCH(QString, file);
        QFETCH(QString, shown);
        const QString templateFile = m_pDir->filePath("program/Templates/" + file);
        QVERIFY(QFile::copy(QStringLiteral(ZM_PROGRAM_DIR "/Templates/Empty project.zmtemplate"),
                            templateFile));
        MainWindow window(nullptr);
        window.SetAskOnExit(false);
        zm_ide::Settings::instance()->SetProgramDirPath(m_pDir->filePath("program"));
        QString listed;
        QTimer::singleShot(0, &window, [&]() {
            auto* dialog = qobject_cast<ZMNewProjectDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            const QList<QListWidgetItem*> found =
                dialog->Templates()->findItems(shown, Qt::MatchExactly);
            if (found.size() != 1 || !QTest::qWaitForWindowExposed(dialog))
                return dialog->reject();
            listed = found.first()->text();
            QTest::mouseClick(dialog->Templates()->viewport(), Qt::LeftButton, {},
                              dialog->Templates()->visualItemRect(found.first()).center());
            QTest::keyClicks(dialog->NameEdit(), QStringLiteral("plant"));
            dialog->LocationEdit()->setText(m_pDir->path());
            QTest::mouseClick(dialog->OKButton(), Qt::LeftButton);
        });
        QVERIFY(window.DoProjectNew());
        QCOMPARE(listed, shown);
        const QString project = m_pDir->filePath("plant.zm_scada_prj");
        QCOMPARE(zm_ide::Settings::instance()->GetCurrentProjectFileName(), project);
        QVERIFY(window.Core());
        QFile source(templateFile);
        QFile copy(project);
        QVERIFY(source.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), source.readAll());
        window.Core()->SetModified(false);
    }

    void theNewProjectCommandReplacesTheFileOnlyWithACopiedTemplate()
    {
        const QString existing = m_pDir->filePath("plant.zm_scada_prj");
        touch(existing, "the older project");
        MainWindow window(nullptr);
        window.SetAskOnExit(false);
        // The window takes its own program folder when it starts.
        zm_ide::Settings::instance()->SetProgramDirPath(m_pDir->filePath("program"));
        // The chosen template is a folder: it exists but cannot be copied.
        std::shared_ptr<zm_ide_test::BoxSeen> failure;
        QTimer::singleShot(0, &window, [this, &failure]() {
            auto* dialog = qobject_cast<ZMNewProjectDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* folder = new QListWidgetItem(dialog->Templates());
            folder->setData(Qt::UserRole, QStringLiteral("folder.zmtemplate"));
            pressOK(*dialog, m_pDir->path(), "plant", dialog->Templates()->count() - 1,
                    QMessageBox::Yes);
            // The copy's failure comes once the dialog has closed.
            failure = zm_ide_test::answerNextBox(QMessageBox::Ok);
        });
        QVERIFY(!window.DoProjectNew());
        QVERIFY(failure);
        QTRY_VERIFY(failure->shown);
        QVERIFY(failure->text.startsWith("Error on copy"));
        QFile kept(existing);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the older project"));
        QVERIFY(!window.Core());
    }
};

QTEST_MAIN(NewProjectDialogTest)
#include "tst_zm_new_project_dialog.moc"
