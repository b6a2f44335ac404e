#pragma once

// The project templates and the example projects that the build writes beside the programs, made
// with the development environment's project model and project file writer:
//
// - "Templates/Empty project.zmtemplate": a workstation "Workstation" with its folders (screens,
//   programs, variables, dictionaries, users), one screen "Start screen" set as the start screen,
//   the drivers folder, and the password system on with one administrator "admin" in the default
//   users group, holding every right. The administrator has no password: the export refuses the
//   project until the engineer sets one, so no project starts with a known password.
// - "Templates/Generator demo.zmtemplate" and "DEMO/generator_demo/generator_demo.zm_scada_prj":
//   the runtime's demo (zm_demo_project.h) as an editor project.
// - "DEMO/pump_station/pump_station.zm_scada_prj": a pump station polling a Modbus TCP device at
//   127.0.0.1:5020 (the simulator "modbus_simulator.py" beside it): the tank level in holding
//   register 0 (0 to 100) and the pump in holding register 1 (0 off, 1 on); below them the
//   event log, where the operator reads of the device's faults.
// - "DEMO/description.xml": the start page's list of the two examples.
//
// Ownership: each project's model is built and let go inside WriteProjectAssets; the element
// registries are released after each, as another process would start.
// Thread: the GUI thread of an application (a QGuiApplication, offscreen will do).
// Errors: false with the file and the reason in *error at the first file that cannot be written.

#include <QString>

namespace zm_assets {

// The names the examples' elements carry, for whoever checks them.
inline constexpr char kWorkstationName[] = "Workstation";
inline constexpr char kStartScreenName[] = "Start screen";
inline constexpr char kAdministratorLogin[] = "admin";
inline constexpr char kPumpStationName[] = "Pump station";
inline constexpr char kLevelVariable[] = "Level";
inline constexpr char kPumpVariable[] = "PumpRunning";
inline constexpr int kSimulatorPort = 5020;

// The files below programDir, relative to it.
inline constexpr char kEmptyTemplate[] = "Templates/Empty project.zmtemplate";
inline constexpr char kGeneratorTemplate[] = "Templates/Generator demo.zmtemplate";
inline constexpr char kGeneratorExample[] = "DEMO/generator_demo/generator_demo.zm_scada_prj";
inline constexpr char kPumpExample[] = "DEMO/pump_station/pump_station.zm_scada_prj";
inline constexpr char kDescription[] = "DEMO/description.xml";

// Writes every template and example below programDir (folders made as needed).
bool WriteProjectAssets(const QString& programDir, QString* error);

} // namespace zm_assets
