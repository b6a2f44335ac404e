// Mouse events go through the window system's path (QWindow), as a hand's do.
#define QTEST_QPA_MOUSE_HANDLING

// Initial values typed into the workstation's variables, an ST program's inputs and a tag as a
// plant engineer types them, in the development environment's real main window on an X server of
// its own under a window manager (jwm), where a dialog must have the focus for the keys to reach
// it; as root, as a made-up user with a fresh home (zm_e2e_fresh_account.h). Every key and click
// in the variable dialog is the X server's own (xdotool), sent to whichever window the window
// manager focused: the variable's row double-clicked (or the input panel's Add button), a type
// button clicked, the value typed, OK clicked, a refusal's box answered with Return. What must
// hold: a value taken is stored as the number typed, in the form the runtime and the ST compiler
// read (a decimal comma typed is stored as a point), is written so by Ctrl+S and shows the same
// when the dialog opens again on the project opened anew; a value refused says why in a box that
// names what was typed and what the type takes, and the dialog stays open with the text as typed
// in the field that has the focus. A read/write tag's starting value, typed on its page and left
// with Tab, is stored as typed when it reads as a number and otherwise taken back, with the reason
// on the status bar. F2 on a row renames it, and a sibling's name is refused with a box naming
// it. Then a variable linked by a drag between the tree's panes to
// the program's input, and the program, are deleted through the tree's menu: the question names
// the link that goes, and Ctrl+Z and Ctrl+Y give back exactly the project file saved before. Last,
// F5 refuses the project while the administrator has no password; that line, double-clicked, opens
// the administrator's page, the password is typed there, and F5 exports the project.

#include "core/base/zm_core.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/e2e/zm_e2e_fresh_account.h"
#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_time_factor.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/settings/zm_program_st_variable_settings.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

using T = ZMElementType;
using zm_e2e::firstOfType;

// A window manager's or a dialog's answer is bounded far beyond what it takes on a loaded
// machine.
const int kBoundMs = zm_test::Scaled(20000);

// Runs xdotool with args on the test's display, as the engineer's hand; false when it failed.
bool xdo(const QStringList& args)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), args);
    if (!tool.waitForFinished(kBoundMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        qWarning() << "xdotool" << args << "failed:" << tool.readAllStandardError();
        return false;
    }
    return true;
}

// The pointer moved onto global and clicked count times there. The X server takes the move before
// the press, so the move is not waited for ("--sync" would wait for ever on a pointer already
// there).
bool clickAt(const QPoint& global, int count = 1)
{
    return xdo({QStringLiteral("mousemove"), QString::number(global.x()),
                QString::number(global.y())}) &&
           xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
                QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
}

bool clickOn(QWidget* widget)
{
    return widget && clickAt(widget->mapToGlobal(widget->rect().center()));
}

// Keys as typed, to the window that has the focus.
bool typeKeys(const QString& text)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"),
               {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                QStringLiteral("--file"), QStringLiteral("-")});
    // From standard input: a text that starts with "-" is no option there.
    tool.write(text.toUtf8());
    tool.closeWriteChannel();
    if (!tool.waitForFinished(kBoundMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        qWarning() << "xdotool type" << text << "failed:" << tool.readAllStandardError();
        return false;
    }
    return true;
}

bool pressKey(const char* key)
{
    return xdo({QStringLiteral("key"), QLatin1String(key)});
}

ZMEditVariableDialog* variableDialog()
{
    auto* dialog = qobject_cast<ZMEditVariableDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

QMessageBox* shownBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

// The steps of a hand, each waiting for what it needs to see before it acts. They run from
// timers, so they go on in the loop of a dialog that one of them opened.
class Walk : public QObject
{
public:
    struct Step
    {
        QString what;
        std::function<bool()> ready;
        std::function<bool()> act;
    };
    void add(const QString& what, std::function<bool()> ready, std::function<bool()> act)
    {
        m_Steps.push_back({what, std::move(ready), std::move(act)});
    }
    void start()
    {
        m_Clock.start();
        connect(&m_Timer, &QTimer::timeout, this, [this] { poll(); });
        m_Timer.start(20);
    }
    bool ended() const { return !m_Timer.isActive(); }
    // Empty when every step was made; else the step that failed and how.
    const QString& failure() const { return m_sFailure; }

private:
    void poll()
    {
        if (m_iNext >= m_Steps.size())
            return m_Timer.stop();
        const Step& step = m_Steps[m_iNext];
        if (!step.ready()) {
            if (m_Clock.elapsed() > kBoundMs)
                stop(QStringLiteral("waited in vain: ") + step.what);
            return;
        }
        // A step's own click may open a dialog whose loop runs the timer again meanwhile.
        m_Timer.stop();
        const bool made = step.act();
        ++m_iNext;
        m_Clock.restart();
        if (!made)
            return stop(QStringLiteral("could not: ") + step.what);
        m_Timer.start(20);
    }
    // The test waits below the loops of the dialogs still open: they are closed, so that it
    // can tell the failure.
    void stop(const QString& why)
    {
        m_sFailure = why;
        m_Timer.stop();
        auto* closer = new QTimer(this);
        connect(closer, &QTimer::timeout, closer, [closer] {
            if (QWidget* modal = QApplication::activeModalWidget())
                return void(QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection));
            closer->deleteLater();
        });
        closer->start(50);
    }
    std::vector<Step> m_Steps;
    std::size_t m_iNext = 0;
    QTimer m_Timer;
    QElapsedTimer m_Clock;
    QString m_sFailure;
};

// One variable and what the engineer types as its initial value.
struct Typed
{
    const char* name;
    CZMDataDimension type;
    const char* keys;
    // What the project stores, in the form the runtime and the ST compiler read (a point before
    // the fraction); null where the dialog refuses the value.
    const char* stored;
    // What the refusal says the type takes.
    const char* takes;
};

const Typed kTyped[] = {
    {"Flow", dtREAL, "1e3", "1e3", nullptr},
    {"Offset", dtINT, "-0", "-0", nullptr},
    {"Setpoint", dtREAL, "2,5", "2.5", nullptr},
    {"Temperature", dtLREAL, "-12.75", "-12.75", nullptr},
    {"Counter", dtULINT, "18446744073709551615", "18446744073709551615", nullptr},
    {"Mask", dtINT, "16#FF", nullptr, "whole numbers from -32768 to 32767 in decimal digits"},
    {"Bits", dtUDINT, "2#1010", nullptr, "whole numbers from 0 to 4294967295 in decimal digits"},
    {"Small", dtSINT, "300", nullptr, "whole numbers from -128 to 127"},
    {"Unsigned", dtUSINT, "-1", nullptr, "whole numbers from 0 to 255"},
    {"Huge", dtREAL, "1e39", nullptr, "to 3.40282e+38"},
};

} // namespace

class TypedValuesIdeTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    QProcess m_Manager;
    QTemporaryDir m_Dir;
    QString m_sProject;

    // The centre of element's row in the upper pane, on the screen.
    QPoint rowOnScreen(const ZMCoreBaseElement* element)
    {
        ZMProjectsTreeWidget* tree = panes().first();
        return tree->TreeView()->viewport()->mapToGlobal(rowOf(tree, element));
    }

    // The steps that open variable's dialog with a double-click on its row and wait for it to
    // have the focus, which the window manager gives.
    void opensTheDialog(Walk& walk, ZMCoreBaseElement* variable)
    {
        walk.add(
            QStringLiteral("no dialog open before %1").arg(variable->GetName()),
            [] { return QApplication::activeModalWidget() == nullptr; },
            [this, variable] { return clickAt(rowOnScreen(variable), 2); });
        walk.add(
            QStringLiteral("the dialog of %1 has the focus").arg(variable->GetName()),
            [] {
                ZMEditVariableDialog* dialog = variableDialog();
                return dialog && QApplication::activeWindow() == dialog;
            },
            [] { return true; });
    }

    ZMCoreVariableElement* variableNamed(const char* name) const
    {
        return dynamic_cast<ZMCoreVariableElement*>(named(QLatin1String(name)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(zm_e2e::outputDir()));
        m_Manager.start(QStringLiteral("jwm"), QStringList());
        QVERIFY2(m_Manager.waitForStarted(kBoundMs),
                 "jwm did not start: scripts/setup installs it (apt jwm)");
        m_sProject = m_Dir.filePath(QStringLiteral("plant.zm_scada_prj"));
        openEmptyProject(m_sProject, 1200, 850);
        activate();
    }

    void cleanupTestCase()
    {
        exitWithoutSaving();
        zm_ide::Settings::releaseInstance();
        m_Manager.terminate();
        if (!m_Manager.waitForFinished(kBoundMs))
            m_Manager.kill();
    }

    // Each variable added through the tree's menu and renamed there.
    void variablesAreAddedAndNamed()
    {
        ZMCoreBaseElement* folder = firstOfType(m_pWindow->Core()->GetCoreElements(), T::Channels);
        QVERIFY(folder);
        for (const Typed& typed : kTyped) {
            ZMCoreBaseElement* variable = addThroughTheMenu(folder, {QStringLiteral("Variable")});
            QVERIFY2(variable, typed.name);
            rename(variable, QLatin1String(typed.name));
        }
    }

    // F2 on a selected row renames it, as the manual says: a sibling's name is refused with a
    // box that names it, and the variable keeps its own; another name is taken.
    void f2RenamesARowAndRefusesASiblingsName()
    {
        ZMCoreBaseElement* variable = named(QStringLiteral("Flow"));
        QVERIFY(variable);
        ZMProjectsTreeWidget* tree = panes().first();
        QString box;
        Walk walk;
        // A click on the row within the double-click interval of the one before is a double-click,
        // which opens the variable's dialog: a fast run typed its rename into that dialog.
        QElapsedTimer sinceClick;
        for (const QString& name : {QStringLiteral("offset"), QStringLiteral("Flow rate")}) {
            walk.add(
                QStringLiteral("the row of ") + variable->GetName() + " clicked",
                [&sinceClick] {
                    return QApplication::activeModalWidget() == nullptr &&
                           (!sinceClick.isValid() ||
                            sinceClick.elapsed() > 2 * QApplication::doubleClickInterval());
                },
                [this, variable, &sinceClick] {
                    sinceClick.start();
                    return clickAt(rowOnScreen(variable));
                });
            walk.add(
                QStringLiteral("F2 pressed in the tree"),
                [tree] { return tree->TreeView()->hasFocus(); }, [] { return pressKey("F2"); });
            walk.add(
                QStringLiteral("the name typed over the old one, Return"),
                [tree] {
                    auto* editor = tree->TreeView()->viewport()->findChild<QLineEdit*>();
                    return editor && editor->isVisible() && editor->hasFocus();
                },
                [name] { return pressKey("ctrl+a") && typeKeys(name) && pressKey("Return"); });
            walk.add(
                QStringLiteral("a refusal's box answered"),
                [variable, name] { return shownBox() != nullptr || variable->GetName() == name; },
                [&box] {
                    if (QMessageBox* shown = shownBox()) {
                        box = shown->text();
                        return pressKey("Return");
                    }
                    return true;
                });
        }
        walk.add(
            QStringLiteral("every box closed"),
            [] { return QApplication::activeModalWidget() == nullptr; }, [] { return true; });
        walk.start();
        QTRY_VERIFY_WITH_TIMEOUT(walk.ended(), 10 * kBoundMs);
        QVERIFY2(walk.failure().isEmpty(), qPrintable(walk.failure()));
        QCOMPARE(box, QStringLiteral("Sorry, but item with that name \"offset\" already exists!"));
        QTRY_COMPARE_WITH_TIMEOUT(variable->GetName(), QStringLiteral("Flow rate"), kBoundMs);
        // The later steps know it by its first name.
        rename(variable, QStringLiteral("Flow"));
    }

    // The type chosen and the value typed in each variable's dialog, OK clicked.
    void aValueTakenIsStoredAsTypedARefusedOneSaysWhyInTheDialog()
    {
        struct Seen
        {
            QString box;
            bool stillOpen = false;
            QString fieldAfter;
            bool fieldHasFocus = false;
        };
        std::map<QString, Seen> seen;
        Walk walk;
        for (const Typed& typed : kTyped) {
            ZMCoreVariableElement* variable = variableNamed(typed.name);
            QVERIFY2(variable, typed.name);
            const QString name = QLatin1String(typed.name);
            const QString keys = QLatin1String(typed.keys);
            const QString button =
                QStringLiteral("pb") + ZMEditVariableDialog::DimensionName(typed.type);
            opensTheDialog(walk, variable);
            walk.add(
                name + QStringLiteral(": the type button ") + button,
                [] { return variableDialog() != nullptr; },
                [button] { return clickOn(variableDialog()->findChild<QWidget*>(button)); });
            walk.add(
                name + QStringLiteral(": the value typed"),
                [typed] {
                    auto* type = variableDialog()->findChild<QLineEdit*>(QStringLiteral("leType"));
                    return type && type->text() == ZMEditVariableDialog::DimensionName(typed.type);
                },
                [keys] {
                    auto* field =
                        variableDialog()->findChild<QLineEdit*>(QStringLiteral("leInitialValue"));
                    return clickOn(field) && pressKey("ctrl+a") && typeKeys(keys);
                });
            walk.add(
                name + QStringLiteral(": OK clicked once the field shows ") + keys,
                [keys] {
                    auto* field =
                        variableDialog()->findChild<QLineEdit*>(QStringLiteral("leInitialValue"));
                    return field && field->text() == keys;
                },
                [] {
                    return clickOn(variableDialog()->findChild<QWidget*>(QStringLiteral("pbOK")));
                });
            walk.add(
                name + QStringLiteral(": the dialog closed or a box says why"),
                [] {
                    QMessageBox* box = shownBox();
                    return (box && QApplication::activeWindow() == box) ||
                           QApplication::activeModalWidget() == nullptr;
                },
                [&seen, name] {
                    QMessageBox* box = shownBox();
                    if (!box)
                        return true;
                    seen[name].box = box->text();
                    return pressKey("Return");
                });
            walk.add(
                name + QStringLiteral(": a refused value left in the dialog, which is "
                                      "cancelled"),
                [] { return shownBox() == nullptr; },
                [&seen, name] {
                    ZMEditVariableDialog* dialog = variableDialog();
                    if (!dialog)
                        return true;
                    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("leInitialValue"));
                    Seen& after = seen[name];
                    after.stillOpen = true;
                    after.fieldAfter = field->text();
                    after.fieldHasFocus = QTest::qWaitFor(
                        [field] { return QApplication::focusWidget() == field; }, kBoundMs);
                    return clickOn(dialog->findChild<QWidget*>(QStringLiteral("pbCancel")));
                });
        }
        walk.add(
            QStringLiteral("every dialog closed"),
            [] { return QApplication::activeModalWidget() == nullptr; }, [] { return true; });
        walk.start();
        QTRY_VERIFY_WITH_TIMEOUT(walk.ended(), 20 * kBoundMs);
        screenshot("ide_typed_values");
        QVERIFY2(walk.failure().isEmpty(), qPrintable(walk.failure()));

        for (const Typed& typed : kTyped) {
            const ZMVariableSettings& settings = variableNamed(typed.name)->GetSettings();
            const Seen& after = seen[QLatin1String(typed.name)];
            if (typed.stored) {
                QVERIFY2(after.box.isEmpty(), qPrintable(typed.name + (": " + after.box)));
                QCOMPARE(settings.Dimension(), typed.type);
                QCOMPARE(settings.InitialValue(), QLatin1String(typed.stored));
                continue;
            }
            QVERIFY2(after.box.contains(QLatin1String(typed.keys)) &&
                         after.box.contains(ZMEditVariableDialog::DimensionName(typed.type)) &&
                         after.box.contains(QLatin1String(typed.takes)),
                     qPrintable(typed.name + (": " + after.box)));
            QVERIFY2(after.stillOpen, typed.name);
            QCOMPARE(after.fieldAfter, QLatin1String(typed.keys));
            QVERIFY2(after.fieldHasFocus, typed.name);
            // Cancelled: the variable keeps what it had.
            QCOMPARE(settings.InitialValue(), QStringLiteral("0"));
        }
    }

    // Ctrl+S writes the values as stored; the project opened anew shows them in the dialog.
    void theValuesAreSavedAndShownTheSameAfterReopening()
    {
        activate();
        QVERIFY(pressKey("ctrl+s"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_pWindow->Core()->IsModified(), kBoundMs);
        const QByteArray xml = zm_ide_test::projectXml(m_sProject);
        {
            WaitCursor guard;
            QVERIFY(m_pWindow->DoProjectClose(guard, false));
            QVERIFY(m_pWindow->DoProjectOpen(m_sProject, guard, false));
        }
        activate();
        std::map<QString, QString> shown;
        Walk walk;
        for (const Typed& typed : kTyped) {
            if (!typed.stored)
                continue;
            ZMCoreVariableElement* variable = variableNamed(typed.name);
            QVERIFY2(variable, typed.name);
            QCOMPARE(variable->GetSettings().InitialValue(), QLatin1String(typed.stored));
            QVERIFY2(xml.contains(QByteArray("value=\"") + typed.stored + '"'), typed.stored);
            const QString name = QLatin1String(typed.name);
            opensTheDialog(walk, variable);
            walk.add(
                name + QStringLiteral(": the value read, the dialog cancelled"),
                [] { return variableDialog() != nullptr; },
                [&shown, name] {
                    ZMEditVariableDialog* dialog = variableDialog();
                    shown[name] =
                        dialog->findChild<QLineEdit*>(QStringLiteral("leInitialValue"))->text();
                    return clickOn(dialog->findChild<QWidget*>(QStringLiteral("pbCancel")));
                });
        }
        walk.add(
            QStringLiteral("every dialog closed"),
            [] { return QApplication::activeModalWidget() == nullptr; }, [] { return true; });
        walk.start();
        QTRY_VERIFY_WITH_TIMEOUT(walk.ended(), 20 * kBoundMs);
        QVERIFY2(walk.failure().isEmpty(), qPrintable(walk.failure()));
        for (const Typed& typed : kTyped) {
            if (typed.stored)
                QCOMPARE(shown[QLatin1String(typed.name)], QLatin1String(typed.stored));
        }
    }

    // The same values typed into a new input of an ST program, added with the input panel's
    // Add button: a value taken goes into the program's declaration as the ST compiler reads it.
    void anSTProgramsInputDeclaresTheValueTyped_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("declared");
        QTest::newRow("a decimal comma") << "pbREAL"
                                         << "2,5"
                                         << ":REAL:=2.5;";
        QTest::newRow("an exponent") << "pbLREAL"
                                     << "1e3"
                                     << ":LREAL:=1.0e3;";
        QTest::newRow("minus zero") << "pbDINT"
                                    << "-0"
                                    << ":DINT:=-0;";
    }
    void anSTProgramsInputDeclaresTheValueTyped()
    {
        QFETCH(QString, button);
        QFETCH(QString, keys);
        QFETCH(QString, declared);
        auto* program = dynamic_cast<ZMCoreProgramSTElement*>(
            firstOfType(m_pWindow->Core()->GetCoreElements(), T::Program_ST));
        if (!program) {
            ZMCoreBaseElement* folder =
                firstOfType(m_pWindow->Core()->GetCoreElements(), T::Programs);
            QVERIFY(folder);
            program = dynamic_cast<ZMCoreProgramSTElement*>(
                addThroughTheMenu(folder, {QStringLiteral("Program ST")}));
            QVERIFY(program);
        }
        openPage(program);
        // The input panel opens with the bar left of the text, as the engineer clicks it.
        const auto inputPanel = [this]() -> ZMProgramSTEditorVariablesWidget* {
            for (auto* panel : m_pWindow->findChildren<ZMProgramSTEditorVariablesWidget*>()) {
                if (panel->isVisible() && panel->getDirection() == tdIN)
                    return panel;
            }
            return nullptr;
        };
        QWidget* bar = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                auto* page = visible<QWidget>(QStringLiteral("ZMProgramSTEditorWidget"));
                for (QWidget* control : page ? page->findChildren<QWidget*>() : QList<QWidget*>()) {
                    if (control->isVisible() &&
                        control->inherits("ZMScreenDelimeterControlWidget") &&
                        (!bar ||
                         control->mapTo(page, QPoint()).x() < bar->mapTo(page, QPoint()).x()))
                        bar = control;
                }
                return bar != nullptr;
            }(),
            kBoundMs);
        if (!inputPanel())
            QVERIFY(clickOn(bar));
        ZMProgramSTEditorVariablesWidget* inputs = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((inputs = inputPanel()) != nullptr, kBoundMs);
        const int before = program->GetChildren().size();
        Walk walk;
        walk.add(
            QStringLiteral("the input panel's Add button"), [] { return true; },
            [inputs] { return clickOn(inputs->findChild<QToolButton*>(QStringLiteral("tbAdd"))); });
        walk.add(
            QStringLiteral("the dialog has the focus"),
            [] {
                ZMEditVariableDialog* dialog = variableDialog();
                return dialog && QApplication::activeWindow() == dialog;
            },
            [button] { return clickOn(variableDialog()->findChild<QWidget*>(button)); });
        walk.add(
            QStringLiteral("the value typed"),
            [button] {
                auto* type = variableDialog()->findChild<QLineEdit*>(QStringLiteral("leType"));
                return type && QStringLiteral("pb") + type->text() == button;
            },
            [keys] {
                auto* field =
                    variableDialog()->findChild<QLineEdit*>(QStringLiteral("leInitialValue"));
                return clickOn(field) && pressKey("ctrl+a") && typeKeys(keys);
            });
        walk.add(
            QStringLiteral("OK clicked once the field shows the keys"),
            [keys] {
                auto* field =
                    variableDialog()->findChild<QLineEdit*>(QStringLiteral("leInitialValue"));
                return field && field->text() == keys;
            },
            [] { return clickOn(variableDialog()->findChild<QWidget*>(QStringLiteral("pbOK"))); });
        walk.add(
            QStringLiteral("the dialog closed without a box"),
            [] { return QApplication::activeModalWidget() == nullptr; }, [] { return true; });
        walk.start();
        QTRY_VERIFY_WITH_TIMEOUT(walk.ended(), 5 * kBoundMs);
        QVERIFY2(walk.failure().isEmpty(), qPrintable(walk.failure()));
        QTRY_COMPARE_WITH_TIMEOUT(program->GetChildren().size(), before + 1, kBoundMs);
        auto* variable =
            dynamic_cast<ZMCoreProgramSTElement_Variable*>(program->GetChildren().last().data());
        QVERIFY(variable);
        const QString declaration = variable->GetSettings().VariableText();
        QVERIFY2(declaration.startsWith(QLatin1String("var_input ")) &&
                     declaration.contains(declared),
                 qPrintable(declaration));
    }

    // A read/write tag made as the manual's limits chapter makes one, set to Output so that its
    // page offers the value it starts with; the value typed and the field left with Tab. A text
    // that reads as a number is stored as typed; any other is taken back, the stored value stays,
    // and the status bar says why.
    void aTagsValueTypedIsStoredOrTakenBackWithTheReason_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("taken");
        QTest::newRow("an exponent") << "1e3" << true;
        QTest::newRow("a decimal comma") << "2,5" << false;
        QTest::newRow("a fraction") << "-12.5" << true;
        QTest::newRow("digits and a letter") << "12x" << false;
    }
    void aTagsValueTypedIsStoredOrTakenBackWithTheReason()
    {
        QFETCH(QString, keys);
        QFETCH(bool, taken);
        auto* tag = dynamic_cast<ZMCoreDriverRWTagElement*>(
            firstOfType(m_pWindow->Core()->GetCoreElements(), T::Read_Write_Driver_Tag));
        if (!tag) {
            ZMCoreBaseElement* at =
                firstOfType(m_pWindow->Core()->GetCoreElements(), T::Sources_Destinations);
            for (const char* entry :
                 {"Custom Drivers", "Read/Write Driver", "Group", "Read/Write Tag"}) {
                at = at ? addThroughTheMenu(at, {QLatin1String(entry)}) : nullptr;
                QVERIFY2(at, entry);
            }
            tag = dynamic_cast<ZMCoreDriverRWTagElement*>(at);
            QVERIFY(tag);
        }
        openPage(tag);
        QComboBox* direction = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((direction = visible<QComboBox>(QStringLiteral("cbDirection"))),
                                 kBoundMs);
        if (tag->GetSettings().Direction() == 0) {
            // The list opened with a click, the next entry, "Output", taken with the keys.
            QVERIFY(clickOn(direction));
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() != nullptr, kBoundMs);
            QVERIFY(pressKey("Down"));
            QVERIFY(pressKey("Return"));
            QTRY_COMPARE_WITH_TIMEOUT(tag->GetSettings().Direction(), 1, kBoundMs);
        }
        QLineEdit* value = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((value = visible<QLineEdit>(QStringLiteral("leValue"))), kBoundMs);
        const QString before = tag->GetSettings().DefaultValue();
        QVERIFY(clickOn(value));
        QTRY_VERIFY_WITH_TIMEOUT(value->hasFocus(), kBoundMs);
        QVERIFY(pressKey("ctrl+a"));
        QVERIFY(typeKeys(keys));
        QTRY_COMPARE_WITH_TIMEOUT(value->text(), keys, kBoundMs);
        QVERIFY(pressKey("Tab"));
        QTRY_VERIFY_WITH_TIMEOUT(!value->hasFocus(), kBoundMs);
        const QString said = m_pWindow->statusBar()->currentMessage();
        if (taken) {
            QCOMPARE(tag->GetSettings().DefaultValue(), keys);
            QCOMPARE(value->text(), keys);
            return;
        }
        QCOMPARE(tag->GetSettings().DefaultValue(), before);
        QCOMPARE(value->text(), before);
        QVERIFY2(said.contains(QStringLiteral("\"%1\" is no number").arg(keys)) &&
                     said.contains(QStringLiteral("the value stays ") + before),
                 qPrintable(said));
    }

    // A variable and the ST program with its inputs deleted through the tree's menu, Yes given
    // to the question with Return; Ctrl+Z takes both deletions back and Ctrl+Y makes them again,
    // each time to exactly what was saved before (the project file compared).
    void deletionsTakenBackAndMadeAgainGiveTheProjectAsItWas()
    {
        const auto saved = [this] {
            activate();
            if (!pressKey("ctrl+s") ||
                !QTest::qWaitFor([this] { return !m_pWindow->Core()->IsModified(); }, kBoundMs))
                return QByteArray("(not saved)");
            QList<QByteArray> lines = zm_ide_test::projectXml(m_sProject).split('\n');
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [](const QByteArray& line) {
                                           return line.contains("date_of_last_modification");
                                       }),
                        lines.end());
            return lines.join('\n');
        };
        // The variable linked to the program's first input first, dragged from the upper pane
        // of the tree onto the input's row in the lower one, with the X server's own pointer.
        ZMCoreBaseElement* variable = named(QStringLiteral("Setpoint"));
        ZMCoreBaseElement* program = named(QStringLiteral("Program ST 1"));
        QVERIFY(variable && program && !program->GetChildren().isEmpty());
        ZMCoreBaseElement* input = program->GetChildren().first().data();
        const QList<ZMProjectsTreeWidget*> trees = panes();
        for (ZMProjectsTreeWidget* tree : trees)
            tree->TreeView()->expandAll();
        const QPoint from = rowOnScreen(variable);
        const QPoint onto = trees[1]->TreeView()->viewport()->mapToGlobal(rowOf(trees[1], input));
        QStringList hand{QStringLiteral("mousemove"), QString::number(from.x()),
                         QString::number(from.y()), QStringLiteral("mousedown"),
                         QStringLiteral("1")};
        for (int i = 1; i <= 12; ++i) {
            const QPoint at = i <= 3 ? from + QPoint(4 * i, 3 * i) : from + (onto - from) * i / 12;
            hand << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
                 << QString::number(at.x()) << QString::number(at.y());
        }
        hand << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mouseup")
             << QStringLiteral("1");
        QProcess dragging;
        dragging.start(QStringLiteral("xdotool"), hand);
        QTRY_VERIFY_WITH_TIMEOUT(dragging.state() == QProcess::NotRunning, kBoundMs);
        auto* linked = dynamic_cast<ZMCoreVariableElement*>(variable);
        QVERIFY(linked);
        QTRY_VERIFY2_WITH_TIMEOUT(linked->IsLinks(), "the drop linked nothing", kBoundMs);
        const QByteArray before = saved();
        const QStringList gone = {QStringLiteral("Setpoint"), QStringLiteral("Program ST 1")};
        QStringList asked;
        Walk walk;
        for (const QString& name : gone) {
            walk.add(
                name + QStringLiteral(": its row right-clicked"), [] { return true; },
                [this, name] {
                    ZMCoreBaseElement* element = named(name);
                    return element &&
                           xdo({QStringLiteral("mousemove"),
                                QString::number(rowOnScreen(element).x()),
                                QString::number(rowOnScreen(element).y())}) &&
                           xdo({QStringLiteral("click"), QStringLiteral("3")});
                });
            walk.add(
                name + QStringLiteral(": \"Delete\" chosen in its menu"),
                [] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu && menu->isVisible();
                },
                [] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    for (QAction* action : menu->actions()) {
                        if (action->text().remove(QLatin1Char('&')) == QLatin1String("Delete"))
                            return clickAt(
                                menu->mapToGlobal(menu->actionGeometry(action).center()));
                    }
                    return false;
                });
            walk.add(
                name + QStringLiteral(": the question answered with Return"),
                [] {
                    QMessageBox* box = shownBox();
                    return box && QApplication::activeWindow() == box;
                },
                [&asked] {
                    asked << shownBox()->text();
                    return pressKey("Return");
                });
            walk.add(
                name + QStringLiteral(": gone"),
                [this, name] {
                    return !QApplication::activeModalWidget() && named(name) == nullptr;
                },
                [] { return true; });
        }
        walk.start();
        QTRY_VERIFY_WITH_TIMEOUT(walk.ended(), 10 * kBoundMs);
        QVERIFY2(walk.failure().isEmpty(), qPrintable(walk.failure()));
        QCOMPARE(asked.size(), gone.size());
        for (const QString& question : asked)
            QVERIFY2(
                question.startsWith(QLatin1String("Do you want to remove the selected items?")),
                qPrintable(question));
        // The variable's link goes with it, and the question says so.
        QVERIFY2(asked[0].contains(QLatin1String("They are in use; these links go with them:")),
                 qPrintable(asked[0]));
        const QByteArray deleted = saved();
        QVERIFY(deleted != before);

        // Ctrl+Z brings back the last one deleted first; Ctrl+Y deletes again in the first order.
        const struct
        {
            const char* key;
            QStringList order;
            bool back;
            QByteArray file;
        } runs[] = {{"ctrl+z", {gone[1], gone[0]}, true, before}, {"ctrl+y", gone, false, deleted}};
        for (const auto& run : runs) {
            for (const QString& name : run.order) {
                // The tree's keys act with the focus in the tree, which a click on its
                // variables folder gives, as the engineer clicks it.
                activate();
                ZMProjectsTreeWidget* tree = panes().first();
                QVERIFY(clickAt(
                    rowOnScreen(firstOfType(m_pWindow->Core()->GetCoreElements(), T::Channels))));
                QTRY_VERIFY_WITH_TIMEOUT(tree->TreeView()->hasFocus(), kBoundMs);
                QVERIFY(pressKey(run.key));
                QTRY_VERIFY2_WITH_TIMEOUT((named(name) != nullptr) == run.back,
                                          qPrintable(run.key + (": " + name)), kBoundMs);
            }
            const QByteArray now = saved();
            if (now != run.file) {
                // Both kept, so that the difference can be read.
                const QString folder = zm_e2e::outputDir() + QStringLiteral("/typed_values_");
                QFile expected(folder + QLatin1String(run.key) + QStringLiteral("_expected.xml"));
                QFile found(folder + QLatin1String(run.key) + QStringLiteral("_saved.xml"));
                if (expected.open(QIODevice::WriteOnly))
                    expected.write(run.file);
                if (found.open(QIODevice::WriteOnly))
                    found.write(now);
            }
            QVERIFY2(now == run.file, run.key);
        }
    }

    // F5 pressed with the X server's key: the project is refused while the administrator has no
    // password, and the line that says so leads, double-clicked, to the administrator's page,
    // where the password is typed; F5 again exports it.
    void f5RefusesUntilThePasswordIsTypedWhereItsLineLeads()
    {
        struct Export
        {
            QStringList lines;
        };
        const auto press = [this](bool openTheLine, Export& seen) {
            Walk walk;
            walk.add(
                QStringLiteral("F5 pressed in the main window"), [] { return true; },
                [this] {
                    activate();
                    return pressKey("F5");
                });
            walk.add(
                QStringLiteral("the export ended"),
                [] {
                    // A project with changes is saved first: the question is answered yes.
                    if (QMessageBox* box = shownBox()) {
                        if (QApplication::activeWindow() == box)
                            pressKey("Return");
                        return false;
                    }
                    auto* dialog =
                        qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
                    return dialog && !dialog->IsRunning() && QApplication::activeWindow() == dialog;
                },
                [&seen, openTheLine] {
                    auto* dialog =
                        qobject_cast<ZMExportToRTMDialog*>(QApplication::activeModalWidget());
                    auto* list = dialog->findChild<QListView*>(QStringLiteral("lvMessages"));
                    seen.lines = listed(list);
                    for (int row = 0; openTheLine && row < list->model()->rowCount(); ++row) {
                        const QModelIndex line = list->model()->index(row, 0);
                        if (!line.data().toString().contains(QLatin1String("has no password")))
                            continue;
                        list->scrollTo(line);
                        return clickAt(
                            list->viewport()->mapToGlobal(list->visualRect(line).center()), 2);
                    }
                    return clickOn(dialog->findChild<QWidget*>(QStringLiteral("pbOK")));
                });
            walk.add(
                QStringLiteral("the export's dialog closed"),
                [] { return QApplication::activeModalWidget() == nullptr; }, [] { return true; });
            walk.start();
            return QTest::qWaitFor([&walk] { return walk.ended(); }, 10 * kBoundMs) &&
                   walk.failure().isEmpty();
        };
        auto* admin = dynamic_cast<ZMCoreUserDefaultElement*>(
            firstOfType(m_pWindow->Core()->GetCoreElements(), T::Default_User));
        QVERIFY(admin && !admin->GetSettings()->HasPassword());
        Export refused;
        QVERIFY(press(true, refused));
        QVERIFY(!refused.lines.isEmpty());
        QCOMPARE(refused.lines.last(), QStringLiteral("The export failed with an error - FAIL."));
        QVERIFY2(std::any_of(refused.lines.begin(), refused.lines.end(),
                             [](const QString& line) {
                                 return line.startsWith(QLatin1String("ERROR: The user ")) &&
                                        line.contains(
                                            QLatin1String("has incorrectly filled in data.")) &&
                                        line.contains(QLatin1String("has no password"));
                             }),
                 qPrintable(refused.lines.join(QLatin1Char('\n'))));
        // The line opened the administrator's page: the password typed there, Return.
        QLineEdit* password = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((password = visible<QLineEdit>(QStringLiteral("lePassword"))),
                                 kBoundMs);
        QVERIFY(clickOn(password));
        QTRY_VERIFY_WITH_TIMEOUT(password->hasFocus(), kBoundMs);
        QVERIFY(typeKeys(QStringLiteral("Plant2027")));
        QVERIFY(pressKey("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(admin->GetSettings()->HasPassword(), kBoundMs);
        Export exported;
        QVERIFY(press(false, exported));
        QVERIFY2(!exported.lines.isEmpty() &&
                     exported.lines.last() ==
                         QLatin1String("The export completed successfully - OK."),
                 qPrintable(exported.lines.join(QLatin1Char('\n'))));
        const QString runtime = m_Dir.filePath(QStringLiteral("plant/Workstation/plant.rtm"));
        QVERIFY2(QFile::exists(runtime), qPrintable(runtime));
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    TypedValuesIdeTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}
#include "tst_e2e_typed_values_ide.moc"
