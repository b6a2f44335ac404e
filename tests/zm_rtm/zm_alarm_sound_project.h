#pragma once

// The project of the runtime's alarm-sound tests: a Modbus TCP driver "PLC" on a device of the
// test's own at port, whose level register (holding register kLevelAddress) has its limits ticked
// (warning above 50, alarm above 80) with the border dictionary "Level limits", whose alarm row
// sounds kHorn continuously and tells "Level <value> alarm"; the message variable "Level state",
// linked from the register, names its values 0, 10 and 90 with the plain dictionary "Level
// states" (kStateZero, kStateOk, kStateHigh); the start screen holds the event log kEventLog.
// Written into dir; returns the project's path, empty when it could not be written.

#include "chart/zm_screen_widgets.h"
#include "core/elements/zm_core_message_dictionary_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "tests/zm_rtm/zm_limit_rows.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"

#include <QTemporaryDir>

namespace zm_test {

constexpr int kLevelAddress = 0;
constexpr char kEventLog[] = "EventLog";
constexpr char kHorn[] = "horn.wav";
constexpr char kStateZero[] = "Level state zero";
constexpr char kStateOk[] = "Level state ok";
constexpr char kStateHigh[] = "Level state high";

inline QString WriteAlarmSoundProject(const QTemporaryDir& dir, int port)
{
    using T = ZMElementType;
    RuntimeProjectBuilder keepsHashingCheap;
    zm_widgets::LinkScreenWidgets();
    RuntimeProjectTree tree;
    ZMCoreARMElement* arm = AddStation(tree, false);
    auto* level = dynamic_cast<ZMCoreVariableElement*>(
        tree.Add(tree.Add(arm, T::Channels), T::Channel, QStringLiteral("Level")));
    level->GetSettings().setDimension(dtLREAL);

    // The system dictionary comes first in every project.
    ZMCoreBaseElement* dictionaries = tree.Add(arm, T::Message_Dictionaries);
    tree.Add(dictionaries, T::Message_System_Dictionary, QStringLiteral("System"));
    auto* limits = dynamic_cast<ZMCoreMessageDictionaryBorderCrossingElement*>(tree.Add(
        dictionaries, T::Message_Dictionary_Border_Crossings, QStringLiteral("Level limits")));
    limits->GetSettings()->SetMessagesList({LimitRow(0, "normal", "Level ### normal"),
                                            LimitRow(1, "warning", "Level ### high"),
                                            LimitRow(3, "alarm", "Level ### alarm", kHorn, 1)});

    auto* states = dynamic_cast<ZMCoreMessageDictionaryElement*>(
        tree.Add(dictionaries, T::Message_Dictionary, QStringLiteral("Level states")));
    states->GetSettings()->SetMessagesList({LimitRow(0, "normal", kStateZero),
                                            LimitRow(10, "normal", kStateOk),
                                            LimitRow(90, "alarm", kStateHigh)});

    ZMCoreBaseElement* graphics = tree.Add(arm, T::Graphic_Objects);
    auto* main = dynamic_cast<ZMCoreScreenElement*>(tree.Add(graphics, T::Screen, "Main"));
    main->GetSettings().setSetAsStart(true);
    main->GetSettings().setSize(QSize(760, 420));
    AddScreenItem(main, ZMScreenElementTypeIds::MessageLog, kEventLog, {10, 10, 740, 400});

    ZMCoreDriverModbusTCPElement* driver = AddModbusTcp(tree, port, port);
    ZMCoreDriverModbusRegisterElement* reg =
        AddHoldingRegister(tree, driver, "Level register", kLevelAddress, 0);
    ZMDriverModbusRegisterSettings& r = reg->GetSettings();
    r.setBordersUsed(true);
    r.setBordersMessageLog(limits->GetID());
    r.setHW(50);
    r.setHA(80);
    r.setHL(1000);
    r.setLW(-1);
    r.setLA(-2);
    r.setLL(-3);
    LinkIn(level, reg);
    auto* state = dynamic_cast<ZMCoreSystemMessageVariableElement*>(
        tree.Add(tree.Add(arm, T::Diagnostics_And_Service), T::Sys_Var_Message,
                 QStringLiteral("Level state")));
    state->GetSettings().setMessageLogIndex(states->GetID());
    LinkIn(state, reg);

    // With the password system off the default group's user is on duty, with every right.
    AddNobody(tree, tree.Add(arm, T::Users));

    const QString path = dir.filePath(QStringLiteral("alarm_sound.rtm"));
    return tree.Write(path) ? path : QString();
}

} // namespace zm_test
