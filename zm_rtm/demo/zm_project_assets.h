#pragma once

// The project templates and the example projects that the build writes beside the programs, made
// with the development environment's project model and project file writer:
//
// - "Templates/Empty project.zmtemplate": zm_examples::BuildEmptyProject (zm_example_projects.h).
// - "Templates/Generator demo.zmtemplate" and "DEMO/generator_demo/generator_demo.zm_scada_prj":
//   the runtime's demo (zm_demo_project.h) as an editor project.
// - "DEMO/pump_station/pump_station.zm_scada_prj": zm_examples::BuildPumpStation, the pump
//   station polling the simulator "modbus_simulator.py" beside it.
// - "DEMO/description.xml": the start page's list of the two examples.
//
// Ownership: each project's model is built and let go inside WriteProjectAssets; the element
// registries are released after each, as another process would start.
// Thread: the GUI thread of an application (a QGuiApplication, offscreen will do).
// Errors: false with the file and the reason in *error at the first file that cannot be written.

#include <QString>

namespace zm_assets {

// The files below programDir, relative to it.
inline constexpr char kEmptyTemplate[] = "Templates/Empty project.zmtemplate";
inline constexpr char kGeneratorTemplate[] = "Templates/Generator demo.zmtemplate";
inline constexpr char kGeneratorExample[] = "DEMO/generator_demo/generator_demo.zm_scada_prj";
inline constexpr char kPumpExample[] = "DEMO/pump_station/pump_station.zm_scada_prj";
inline constexpr char kDescription[] = "DEMO/description.xml";

// Writes every template and example below programDir (folders made as needed).
bool WriteProjectAssets(const QString& programDir, QString* error);

} // namespace zm_assets
