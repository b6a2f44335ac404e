// The development environment's main window in a process of its own, which the kill test ends
// with SIGKILL in the middle of a save (tests/zm_kill_point.h chooses the call). One command a
// run, the project opened first as File > Open does:
//   prepare PROJECT PAIRS       the pump station enlarged by PAIRS generator tags and an operator,
//                               saved and exported for the runtime
//   save PROJECT                one more tag, then File > Save (with the backup copy)
//   saveas PROJECT NAME         one more tag, then File > Save as NAME
//   export PROJECT              a tag renamed, then F5: the export for the runtime, its dialog
//                               closed once it ends
//   new TEMPLATE TARGET         File > New from TEMPLATE over TARGET (nothing opened first)
//   open PROJECT                nothing more: the next start after a kill
//   hold PROJECT [NEXT]         prints "held" once the project is open and keeps it open until a
//                               line comes on standard input (another environment left open),
//                               then opens NEXT when given
//   recent PROJECT              the kill points armed before the open, which writes the recent
//                               projects to the settings store, as the end writes the layout
//   templates FOLDER            the ST code templates of FOLDER with one more, stored as the
//                               templates dialog's OK stores them (nothing opened first)
// The settings store is the folder ZM_SETTINGS_DIR. Prints "counts: ..." of the calls the kill
// points saw since they were armed, right before the command's own work. Exit 0 when the
// command did its work without a message box; a box is printed ("box: ...") and answered with
// its escape button, and the exit is 1, since a question after a kill is one the user cannot
// answer.

#include "zm_ide/main_window/mainwindow.h"

#include "bench/zm_bench_plant.h"
#include "core/base/zm_core.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "kit/zm_wait_cursor.h"
#include "tests/zm_kill_point.h"
#include "zm_ide/dialogs/zm_edit_code_templates_dialog.h"
#include "zm_ide/dialogs/zm_export_to_rtm_dialog.h"
#include "zm_ide/main_window/mainwindow_ui.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

ZMCoreBaseElement* firstOfType(const ChildElements_sp_t& list, ZMElementType type)
{
    for (const auto& element : list) {
        if (element->GetType() == type)
            return element.data();
        if (ZMCoreBaseElement* found = firstOfType(element->GetChildren(), type))
            return found;
    }
    return nullptr;
}

// A users folder with a group that may start and stop the runtime and a user who can log in,
// without whom the export refuses the workstation.
void addOperator(ZMCore& core)
{
    ZMCoreBaseElement* arm = firstOfType(core.GetCoreElements(), ZMElementType::ARM);
    auto* group = dynamic_cast<ZMCoreUsersStandardGroupElement*>(
        zm_bench::addNew(zm_bench::addNew(arm, ZMElementType::Users), ZMElementType::Group_Users));
    group->GetSettings()->setStartRTM(true);
    group->GetSettings()->setStopRTM(true);
    auto* user = dynamic_cast<ZMCoreUserStandardElement*>(
        zm_bench::addNew(group, ZMElementType::Standard_User));
    user->GetSettings()->setName(QStringLiteral("Olga"));
    user->GetSettings()->setSurname(QStringLiteral("Operator"));
    user->GetSettings()->setLogin(QStringLiteral("olga"));
    user->GetSettings()->setPassword(QStringLiteral("Pump-5tation"),
                                     ZMCoreARMElement::SettingsOf(user)->PasswordRules());
    // The export refuses a workstation without a screen to start on.
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(
        firstOfType(core.GetCoreElements(), ZMElementType::Screen));
    screen->GetSettings().setSetAsStart(true);
}

// The plant's tags under the workstation's channels, its generators in a group of their own.
void addTags(ZMCore& core, int pairs)
{
    ZMCoreBaseElement* channels = firstOfType(core.GetCoreElements(), ZMElementType::Channels);
    ZMCoreBaseElement* generators =
        firstOfType(core.GetCoreElements(), ZMElementType::Group_Generators);
    if (!generators) {
        ZMCoreBaseElement* sources =
            firstOfType(core.GetCoreElements(), ZMElementType::Sources_Destinations);
        if (!sources) {
            sources = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                nullptr, ZMElementType::Sources_Destinations, -1, QString());
            core.GetCoreElements().append(QSharedPointer<ZMCoreBaseElement>(sources));
        }
        generators = zm_bench::addNew(zm_bench::addNew(sources, ZMElementType::Generator_Source),
                                      ZMElementType::Group_Generators);
    }
    zm_bench::addPlant(channels, generators, pairs);
    core.SetModified(true);
}

// Every message box is told and answered with its escape button.
bool g_boxShown = false;

void answerBoxes()
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        g_boxShown = true;
        std::fprintf(stderr, "box: %s\n", qPrintable(box->text()));
        box->reject();
    });
    timer->start();
}

// Closes the export dialog with OK once its worker has ended; the export succeeded when its last
// line says so.
bool g_exported = false;

void closeExportWhenDone()
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto* dialog = qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->IsRunning())
            return;
        timer->stop();
        for (const ZMExportFilterItem& line : dialog->Lines()) {
            std::fprintf(stdout, "export: %s\n", qPrintable(line.text));
            g_exported = line.text.contains(QLatin1String("completed successfully"));
        }
        dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
    });
    timer->start();
}

bool run(MainWindow& window, const QStringList& args)
{
    const QString command = args.value(1);
    WaitCursor guard;
    if (command == QLatin1String("new")) {
        zm_kill_point::Arm();
        return window.DoProjectNew(args.value(2), args.value(3), guard);
    }
    if (command == QLatin1String("templates")) {
        ZMEditCodeTemplatesDialog dialog(&window, args.value(2));
        dialog.AddTemplate(QStringLiteral("One more"), QStringLiteral("added before the kill"));
        zm_kill_point::Arm();
        return dialog.SaveTemplates();
    }
    if (command == QLatin1String("recent"))
        zm_kill_point::Arm();
    if (!window.DoProjectOpen(args.value(2), guard, false))
        return false;
    if (command == QLatin1String("hold")) {
        std::fprintf(stdout, "held\n");
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return false;
        return args.value(3).isEmpty() || window.DoProjectOpen(args.value(3), guard, false);
    }
    ZMCore& core = *window.Core();
    if (command == QLatin1String("prepare")) {
        addOperator(core);
        addTags(core, args.value(3).toInt());
        window.Ui()->actionSave->trigger();
        closeExportWhenDone();
        return !core.IsModified() && window.DoProjectSaveForRTM(guard) && g_exported;
    }
    // A change to write: a tag more, or for the export (which takes the tags the project
    // registered at its open) a tag renamed.
    if (command == QLatin1String("save") || command == QLatin1String("saveas"))
        addTags(core, 1);
    if (command == QLatin1String("export"))
        firstOfType(core.GetCoreElements(), ZMElementType::Channel)
            ->SetName(QStringLiteral("Renamed tag"));
    if (command != QLatin1String("recent"))
        zm_kill_point::Arm();
    if (command == QLatin1String("save")) {
        window.Ui()->actionSave->trigger();
        return !core.IsModified();
    }
    if (command == QLatin1String("saveas"))
        return window.DoProjectSaveAs(args.value(3), guard);
    if (command == QLatin1String("export")) {
        closeExportWhenDone();
        return window.DoProjectSaveForRTM(guard) && g_exported;
    }
    return command == QLatin1String("open") || command == QLatin1String("recent");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       qEnvironmentVariable("ZM_SETTINGS_DIR"));
    // The tests run as root; the commands refuse the superuser.
    MainWindow::SetRealUserIdForTests(1000);
    answerBoxes();
    bool done = false;
    {
        MainWindow window(nullptr);
        window.resize(1000, 700);
        window.show();
        done = run(window, QCoreApplication::arguments());
        std::fprintf(stdout, "counts: %s\n", zm_kill_point::Counts().c_str());
        if (window.Core())
            window.Core()->SetModified(false);
        window.DoExit(false);
    }
    std::fflush(stdout);
    if (!done)
        std::fprintf(stderr, "the command did not finish its work\n");
    return done && !g_boxShown ? 0 : 1;
}
