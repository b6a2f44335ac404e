// The call-program command without a stand-in for the window: the handler runs the program
// element itself, through its interpreter, on the GUI thread.

#include "zm_rtm/commands/zm_main_window_commands.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "core/base/zm_core_value_links.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/core/settings/zm_program_settings_test_support.h"
#include "tests/core/zm_runtime_cycle_test_support.h"
#include "tests/stcmp/zm_st_cmp_test_support.h"
#include "tests/zm_rtm/widgets/zm_screen_widget_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace {

using T = ZMElementType;

// Looks the element up anew by id on each call and reads its value as a number. An id that finds
// nothing, or an element that holds no data, gives -1, which matches neither the 0 nor the 7
// expected below, so a lost element fails the test.
double number(long id)
{
    auto* element = dynamic_cast<IZMCoreDatableElement*>(ZMCoreIDContainer::instance()->Find(id));
    if (!element)
        return -1;
    CZMData value;
    element->getData(value, true);
    return zm_values::ToNumber(value);
}

TEST(CallProgramCommand, RunsAnOnCallStProgramThroughItsInterpreter)
{
    zm_test::widgetApplication();
    auto harness = std::make_unique<ZMRuntimeCycleHarness>();
    const QString library = harness->Plugins().Path(QStringLiteral("zm_st_intrpr"));
    // QFile::copy does not overwrite, so a library already at the target would make the copy below
    // fail. The result is ignored because having nothing to remove is fine too.
    QFile::remove(library);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZM_PROGRAM_DIR "/libzm_st_intrpr.so"), library));

    ZMCoreBaseElement* arm = harness->AddWorkstation(100);
    auto* result = dynamic_cast<ZMCoreVariableElement*>(
        harness->Add(harness->Add(arm, T::Channels), T::Channel));
    auto* program = dynamic_cast<ZMCoreProgramSTElement*>(
        harness->Add(harness->Add(arm, T::Programs), T::Program_ST));
    program->GetSettings().Load(
        zm_test::elementNode(R"(<property name="execution_method" value="1"/>)"));
    QTemporaryDir folder;
    program->GetSettings().SetCompiledCode(QString::fromLocal8Bit(
        zm_st_test::CompileIn(folder.path(),
                              "PROGRAM P VAR_OUTPUT c : INT; END_VAR c := 7; END_PROGRAM\n", {})
            .code));
    // Name, text and direction repeat the compiled program's VAR_OUTPUT c, the variable that the
    // assignment of 7 writes.
    auto* c = dynamic_cast<ZMCoreProgramSTElement_Variable*>(
        harness->Add(program, T::Program_ST_Variable));
    c->SetName(QStringLiteral("c"));
    c->GetSettings().setVariableText(QStringLiteral("c : INT;"));
    c->GetSettings().setDirection(tdOUT);
    // The link is entered at both ends: incoming at the channel with the id of c, outgoing at c
    // with the id of the channel.
    result->AddLink(c->GetID(), ZMLinkType::property, tdIN, dtLREAL, false, QString(), QString(),
                    false);
    c->AddLink(result->GetID(), ZMLinkType::property, tdOUT, dtLREAL, false, QString(), QString(),
               false);
    const long programId = program->GetID();
    const long variableId = c->GetID();
    ASSERT_TRUE(harness->Open());
    // The stages are executed by hand, without a thread object, so the program has had its chance
    // to run in a cycle before the value is checked.
    harness->Core().ExecuteThread(ZMStageInit, nullptr);
    harness->Core().ExecuteThread(ZMStageProgramsRead, nullptr);
    EXPECT_EQ(number(variableId), 0); // it runs on call only

    QWidget window;
    ZMMainThread thread; // a run in progress, as far as the handler can tell
    CommandServices services;
    // The services capture the harness and the thread by reference, so both must outlive the
    // command object.
    services.core = [&] { return &harness->Core(); };
    services.mainThread = [&] { return &thread; };
    services.writeLog = [](const QString&, int, const QString&, const QString&) {};
    auto* commands = new ZMMainWindowCommands(&window, services);
    // Must come before CallProgram, which goes to the command container and not to this object.
    commands->ConnectBus();
    ZMCoreRTMCommandContainer::instance()->CallProgram(
        ZMCoreIDContainer::instance()->Find(programId), 0, QStringLiteral("run"));
    // No events are processed between the call and this check, so the program must have finished
    // within CallProgram: c goes from 0 to 7.
    EXPECT_EQ(number(variableId), 7);

    harness->Core().ExecuteThread(ZMStageStop, nullptr);
    // Goes before the harness is reset, as its core service dereferences the harness.
    delete commands;
    ZMCoreRTMCommandContainer::releaseInstance();
    ZMCoreCategoriesContainer::releaseInstance();
    harness.reset();
}

} // namespace
