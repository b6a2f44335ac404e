#pragma once

// The trees of the project template "Empty project" and of the pump station example, built with
// either program's flavour of the project model: the development environment's writes them as
// editor project files (zm_project_assets.h), the runtime's as a runtime project file, so that a
// test runs the example in the runtime's real window as the export would give it.
//
// - BuildEmptyProject: a workstation "Workstation" with its folders (screens, programs,
//   variables, dictionaries, users), one screen "Start screen" set as the start screen, the
//   drivers folder, and the password system on with one administrator "admin" in the default
//   users group, holding every right. The administrator has no password: the export refuses the
//   project until the engineer sets one, so no project starts with a known password.
// - BuildPumpStation: a pump station polling a Modbus TCP device at 127.0.0.1:5020 (the
//   simulator "modbus_simulator.py" beside the example): the tank level, 0 to 100 %, as a 32-bit
//   float in holding registers 0 and 1 (format "Analog", the high word first), and the pump in
//   holding register 2 (0 off, 1 on). The level register has limits (warning above 70 % and
//   below 10 %, alarm above 90 % and below 5 %, hysteresis 1 %) whose crossings the
//   border-crossings dictionary "Level alarms" words, its alarm rows sounding "alarm.wav"
//   until acknowledged or the level is back in its normal band; the pump register's changes are
//   worded by the dictionary "Pump" ("Pump started", "Pump stopped"). The start screen shows the
//   level, its bar and the pump, right of them the level's trend over two minutes, and below them
//   all, across the screen, the event log with every column in view, where the operator reads of
//   the device's faults, the level's limits and the pump and acknowledges a record with a right
//   press (the operator holds the right "Receipt"). The password system is off: the example runs
//   at once.
//
// Ownership: the caller gets the top-level elements ("Objects" with the workstation, and the
// drivers folder), with ids from the element id counter, and lets them go and releases the
// registries.
// Thread: the GUI thread of an application (a QGuiApplication, offscreen will do).
// Errors: none.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_flavour.h"

#include <QString>

namespace zm_examples {

// The names the examples' elements carry, for whoever checks them.
inline constexpr char kWorkstationName[] = "Workstation";
inline constexpr char kStartScreenName[] = "Start screen";
inline constexpr char kAdministratorLogin[] = "admin";
inline constexpr char kPumpStationName[] = "Pump station";
inline constexpr char kLevelVariable[] = "Level";
inline constexpr char kPumpVariable[] = "PumpRunning";
inline constexpr char kDriverName[] = "Pump controller";
inline constexpr char kLevelRegister[] = "Level register";
inline constexpr char kLevelAlarms[] = "Level alarms";
inline constexpr char kPumpMessages[] = "Pump";
inline constexpr char kTrendItem[] = "LevelTrend";
inline constexpr int kSimulatorPort = 5020;
// The sound of the level's alarm rows, a file of the runtime's sounds folder.
inline constexpr char kAlarmSound[] = "alarm.wav";
// The pump station's screen, made to show whole in the runtime's window on a display of 1280 x
// 800 or more: its event log shows every column.
inline constexpr int kPumpScreenWidth = 1260;
inline constexpr int kPumpScreenHeight = 700;

ChildElements_sp_t BuildEmptyProject();
ChildElements_sp_t BuildPumpStation();

#if defined(ZM_RTM)
// The runtime flavour (zm_rtm_demo): the pump station written to path as a runtime project file,
// as F5 exports it; the registries are released afterwards. False with the reason in *error.
bool WritePumpStation(const QString& path, QString* error);
#endif

} // namespace zm_examples
