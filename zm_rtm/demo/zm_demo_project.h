#pragma once

// The demo project of the main job, built with the project model and written with the runtime
// project file's writer: a workstation (password system off, 200 ms cycle) with two generators,
// a sine (0 to 10, period 10 s) and a saw (0 to 100, period 20 s), feeding the variables "Sine"
// and "Saw", and the start screen "Demo" with a heading, the two values (heading and value
// texts), a rectangle whose filling is green while the sine is above 5 and red otherwise, a line
// shown only while the saw is above 50, the date and time and the current user, the rows of the
// other element kinds below them, and the event log at the foot.
//
// The screen is 640 wide. The value texts show whole numbers; the image-from-file element shows
// the picture "zm_demo_picture.png" that WriteDemoProject writes into the project file's folder.
//
// The tree is built by BuildDemoProject in either program's flavour of the project model: the
// runtime's writes it as a runtime project file (WriteDemoProject), the development
// environment's as the "Generator demo" template and example (zm_project_assets.h).
//
// Ownership: BuildDemoProject hands the caller the top-level elements; WriteDemoProject builds
// and lets go of the model itself.
// Thread: the GUI thread of an application (a QGuiApplication, offscreen will do).
// Errors: false with the reason in *error when the file cannot be written.

#include "core/base/zm_core_base_element.h"

#include <QRectF>
#include <QString>

namespace zm_demo {

// The names the demo's elements carry, for whoever checks the running demo.
inline constexpr char kScreenName[] = "Demo";
inline constexpr char kSineVariable[] = "Sine";
inline constexpr char kSawVariable[] = "Saw";
inline constexpr char kSineValueItem[] = "SineValue";
inline constexpr char kSawValueItem[] = "SawValue";
inline constexpr char kRectangleItem[] = "SineLamp";
inline constexpr char kLineItem[] = "SawLine";
inline constexpr char kRingScaleItem[] = "SineRing";
inline constexpr char kPushButtonItem[] = "SineButton";
inline constexpr char kAnalogGaugeItem[] = "SawGauge";
inline constexpr char kLinearGaugeItem[] = "SawBar";
inline constexpr char kCustomizableButtonItem[] = "SawButton";
inline constexpr char kCustomizableSvgButtonItem[] = "SawSvgButton";
inline constexpr char kPumpItem[] = "SinePump";
inline constexpr char kTankItem[] = "SawTank";
inline constexpr char kFanItem[] = "SineFan";
inline constexpr char kCustomizableValveItem[] = "SawValve";
inline constexpr char kCustomizableDeviceItem[] = "SawDevice";
inline constexpr char kVerticalPipeItem[] = "SawVerticalPipe";
inline constexpr char kHorizontalPipeItem[] = "SineHorizontalPipe";
inline constexpr char kCornerPipeItem[] = "SawCornerPipe";
inline constexpr char kWallItem[] = "SineWall";
inline constexpr char kDoorItem[] = "SineDoor";
inline constexpr char kRevolvingDoorItem[] = "SawRevolvingDoor";
inline constexpr char kStairsItem[] = "SineStairs";
inline constexpr char kRoomItem[] = "SawRoom";
inline constexpr char kSwitchItem[] = "SineSwitch";
inline constexpr char kCheckBoxItem[] = "SineCheckBox";
inline constexpr char kRadioButtonItem[] = "SawRadioButton";
inline constexpr char kProgressBarItem[] = "SawProgressBar";
inline constexpr char kSliderItem[] = "SawSlider";
inline constexpr char kRoundSliderItem[] = "SineRoundSlider";
inline constexpr char kTimerItem[] = "SineTimer";
// The switch of the electrical row; the row's other symbols are named "Electrical <type id>".
inline constexpr char kElectricalSwitchItem[] = "SineElectricalSwitch";
// The row of fire-alarm symbols and resources.
inline constexpr char kResourcesDetectorItem[] = "SineDetector";
inline constexpr char kResourcesImageItem[] = "SawImage";
inline constexpr char kResourcesSvgItem[] = "SawSvg";
inline constexpr char kResourcesTextItem[] = "SineText";
inline constexpr char kResourcesVideoItem[] = "SineVideo";
inline constexpr char kResourcesImageFileItem[] = "SawImageFile";
inline constexpr char kPictureFile[] = "zm_demo_picture.png";
// The event-log widget at the foot of the screen, where the operator reads what the runtime and
// its drivers record.
inline constexpr char kEventLogItem[] = "EventLog";

// The demo's top-level elements ("Objects" with the workstation, and the drivers folder), with
// ids from the element id counter; the caller lets them go and releases the registries. The
// image-from-file element shows pictureFile as given: absolute, or relative to the program
// folder of the program that shows it (see WriteDemoPicture).
ChildElements_sp_t BuildDemoProject(const QString& pictureFile);

// Writes the demo's picture (PNG) to pictureFile; false with the reason in *error.
bool WriteDemoPicture(const QString& pictureFile, QString* error);

// Makes a file the build writes for the program itself (the demo, the templates and examples)
// readable by every user, who runs or copies it: a project is saved for its owner alone, but
// these hold no user's password. False with the reason in *error.
bool LetEveryUserRead(const QString& path, QString* error);

// Places an event-log widget named kEventLogItem on screen at r, with its default look; the
// examples of the development environment carry one too.
ZMCoreBaseElement* AddEventLogItem(ZMCoreBaseElement* screen, QRectF r);

// Builds the demo project and writes it to path as a runtime project file. The element id container
// and the id counter are released afterwards, as another process would start.
bool WriteDemoProject(const QString& path, QString* error);

} // namespace zm_demo
