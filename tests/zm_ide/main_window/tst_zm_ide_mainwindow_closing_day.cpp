// Mouse events go through the window system's path (QWindow), as a hand's do, so that a drag
// started by them is the platform's own.
#define QTEST_QPA_MOUSE_HANDLING

// The end of a day in the real main window, on an X server of its own, over a copy of the pump
// station example, worked with the mouse and the keys:
// - on a page of every kind that has fields (a driver, a dictionary, the station, the default
//   users, a user), a field is clicked and typed into and not left, and the window is closed:
//   "Save" writes what was typed, "No" writes nothing, "Cancel" keeps the window, the text in the
//   field and the project to be saved;
// - while another development environment holds the project, this one opens it read-only: F5
//   ("Save for EM"), with or without a change, is refused and says why, and the runtime file
//   the holder exported stays as it was; before, the read-only copy exported itself over it.

#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/main_window/mainwindow_ui.h"
#include "zm_ide/project_services/zm_project_lock.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QAbstractSpinBox>
#include <QDirIterator>
#include <QTabWidget>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using T = ZMElementType;

// A window step is bounded far beyond what it takes on a machine loaded three times over.
const int kBoundMs = zm_test::Scaled(20000);

// The project file's XML without the time stamp that every save writes.
QByteArray comparable(const QString& file)
{
    QList<QByteArray> lines = zm_ide_test::projectXml(file).split('\n');
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const QByteArray& line) {
                                   return line.contains("date_of_last_modification");
                               }),
                lines.end());
    return lines.join('\n');
}

// Every file below folder, with its content.
QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files.insert(it.filePath(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

} // namespace

class ClosingDayTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    zm_ide_test::SettingsStore m_Store;
    std::unique_ptr<zm_e2e::ModalAnswerer> m_pAnswerer;

    ZMCore* core() const { return m_pWindow->Core(); }
    QString file() const { return m_Dir.filePath(QStringLiteral("pump_station.zm_scada_prj")); }

    // The first field of the page shown that takes typing.
    QWidget* firstField() const
    {
        QWidget* page = m_pWindow->TabView()->TabWidget()->currentWidget();
        if (!page)
            return nullptr;
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !widget->isEnabled())
                continue;
            if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !edit->isReadOnly())
                return edit;
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget); spin && !spin->isReadOnly())
                return spin;
        }
        return nullptr;
    }

    // A window on a new copy of the example, the modal boxes answered with answers.
    void openWindow(QList<QMessageBox::StandardButton> answers = {QMessageBox::Ok})
    {
        m_Store.clear();
        m_pAnswerer =
            std::make_unique<zm_e2e::ModalAnswerer>(zm_e2e::ModalAnswerer::ExportDialog::Closed);
        m_pAnswerer->prefer(std::move(answers));
        openPumpStationCopy(m_Dir.path());
    }
    // A window on the copy as the last one left it.
    void reopenWindow(QList<QMessageBox::StandardButton> answers)
    {
        m_pAnswerer =
            std::make_unique<zm_e2e::ModalAnswerer>(zm_e2e::ModalAnswerer::ExportDialog::Closed);
        m_pAnswerer->prefer(std::move(answers));
        MainWindow::SetRealUserIdForTests(int(::getuid()));
        m_pWindow = std::make_unique<MainWindow>(nullptr);
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        m_pWindow->resize(1500, 950);
        m_pWindow->move(0, 0);
        m_pWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
        WaitCursor guard;
        QVERIFY(m_pWindow->DoProjectOpen(file(), guard, false));
    }
    ZMCoreBaseElement* ofType(T type) const
    {
        return zm_e2e::firstOfType(core()->GetCoreElements(), type);
    }

    // F5 pressed in the window, as a hand presses it; what came up.
    QStringList pressF5()
    {
        activate();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_pWindow.get(), Qt::Key_F5);
        QTest::qWait(200);
        QApplication::processEvents();
        return m_pAnswerer->shown();
    }

private slots:
    void cleanup()
    {
        m_pAnswerer.reset();
        closePumpStationCopy();
    }

    // A field clicked, typed into and not left on a page of each kind, then the window closed
    // with each answer to its question.
    void whatIsTypedIsKeptAsTheAnswerToTheCloseSays_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("answer");
        const std::pair<const char*, QMessageBox::StandardButton> answers[] = {
            {"save", QMessageBox::Yes},
            {"discard", QMessageBox::No},
            {"cancel", QMessageBox::Cancel}};
        const std::pair<const char*, T> pages[] = {{"driver", T::Modbus},
                                                   {"dictionary", T::Message_Dictionary},
                                                   {"station", T::ARM},
                                                   {"default users", T::Default_Users},
                                                   {"user", T::Default_User}};
        for (const auto& [page, type] : pages) {
            for (const auto& [name, answer] : answers)
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(QLatin1String(page), QLatin1String(name))))
                    << int(type) << int(answer);
        }
    }
    void whatIsTypedIsKeptAsTheAnswerToTheCloseSays()
    {
        QFETCH(int, page);
        QFETCH(int, answer);
        openWindow();
        ZMCoreBaseElement* element = ofType(T(page));
        QVERIFY(element);
        const QByteArray before = comparable(file());
        openPage(element);
        QTRY_VERIFY_WITH_TIMEOUT(m_pWindow->TabView()->HolderOf(element), kBoundMs);
        QWidget* field = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((field = firstField()) != nullptr, kBoundMs);
        activate();
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier,
                          QPoint(field->width() - 4, field->height() / 2));
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, QStringLiteral("7"));
        const QString typed = field->property("text").toString();
        QVERIFY(typed.endsWith(QLatin1Char('7')));

        m_pAnswerer->prefer({QMessageBox::StandardButton(answer)});
        m_pWindow->SetAskOnExit(false);
        const bool closed = m_pWindow->close();
        QCOMPARE(m_pAnswerer->shown(),
                 QStringList{QStringLiteral("Project data has been changed. Save changes?")});
        QCOMPARE(closed, answer != QMessageBox::Cancel);
        const QByteArray after = comparable(file());
        if (answer == QMessageBox::Cancel) {
            QCOMPARE(after, before);
            QVERIFY(core()->IsModified());
            QCOMPARE(field->property("text").toString(), typed);
            return;
        }
        m_pWindow.reset();
        if (answer == QMessageBox::No) {
            QCOMPARE(after, before);
            return;
        }
        QVERIFY(after != before);
        // The project opened again shows what was typed.
        reopenWindow({QMessageBox::Ok});
        openPage(ofType(T(page)));
        QTRY_VERIFY_WITH_TIMEOUT((field = firstField()) != nullptr, kBoundMs);
        QCOMPARE(field->property("text").toString(), typed);
    }

    // The holder exports its project, then this environment opens it read-only while the holder
    // keeps it: F5 is refused, with or without a change, says why, and no file beside the
    // project changes.
    void aProjectOpenReadOnlyWritesNoRuntimeFile_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("as read") << false;
        QTest::newRow("changed") << true;
    }
    void aProjectOpenReadOnlyWritesNoRuntimeFile()
    {
        QFETCH(bool, changed);
        openWindow({QMessageBox::Yes});
        QCOMPARE(pressF5(), QStringList{QStringLiteral("the export dialog")});
        m_pAnswerer.reset();
        closePumpStationCopy();
        const QString runtimeFile = m_Dir.filePath(QStringLiteral("pump_station/Pump station/"
                                                                  "pump_station.rtm"));
        QVERIFY2(filesBelow(m_Dir.path()).contains(runtimeFile),
                 qPrintable(filesBelow(m_Dir.path()).keys().join(", ")));
        // The holder's export of its later work stands in for one made of the same project.
        QFile later(runtimeFile);
        QVERIFY(later.open(QIODevice::Append));
        QVERIFY(later.write("\n") == 1);
        later.close();
        const QMap<QString, QByteArray> exported = filesBelow(m_Dir.path());

        ZMProjectLock holder(file());
        QString why;
        QCOMPARE(holder.Take(&why), ZMProjectLock::Result::Taken);
        reopenWindow({QMessageBox::Open});
        QCOMPARE(m_pAnswerer->shown().size(), 1);
        QVERIFY(m_pAnswerer->shown().first().contains(
            QLatin1String("another development environment has it open")));
        const QMap<QString, QByteArray> opened = filesBelow(m_Dir.path());
        if (changed) {
            openPage(ofType(T::Default_User));
            QWidget* field = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((field = firstField()) != nullptr, kBoundMs);
            activate();
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClicks(field, QStringLiteral("7"));
            QTest::keyClick(field, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(core()->IsModified(), kBoundMs);
        }
        m_pAnswerer->prefer({QMessageBox::Yes, QMessageBox::Ok});
        const QStringList shown = pressF5();
        QCOMPARE(opened.value(runtimeFile), exported.value(runtimeFile));
        QVERIFY2(filesBelow(m_Dir.path()) == opened, "a file beside the project was written");
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QLatin1String("is open read-only")) &&
                     shown.first().contains(QLatin1String("runtime file is not written")),
                 qPrintable(shown.join(" / ")));
        m_pAnswerer->prefer({QMessageBox::Discard});
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication application(argc, argv);
    ClosingDayTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}

#include "tst_zm_ide_mainwindow_closing_day.moc"
