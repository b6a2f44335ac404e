/*
 * Holds the screen element kinds as preprocessor data: nothing here becomes code or storage until
 * a user defines a macro and passes it to a list, which expands to one use of that macro per row,
 * in row order. The base row has seven arguments, while the electrical, ventilation and fire-alarm
 * symbol rows have eight, so one macro serves both forms only if it takes variable arguments. Ids
 * are unique among the general families, but the fire-alarm library counts from 1 again: id 10 is
 * both Heading and a library detector, so code that mixes the two needs the library name as well.
 */
#pragma once

// The screen element kinds, one list per family and one line per kind: X(id, palette name,
// palette picture, settings class, item class, width, height), some families with further columns
// of their own. Each line is the only place that names the kind's id and its default size: the
// type-id table takes its palette entry from it (name and picture, in the family's palette group,
// in the order listed) and its size, the settings family registers the project-tree element of
// the settings class, and each program's items register the item class, which is built at the
// size of its row. Both programs have their own item class of that name (the editor's in the
// *_graphics_items.h headers, the runtime's in *_graphics_items_rtm.h), so the one column names
// both. Adding a kind to a family is one line here plus its painting and its settings fields; the
// completeness tests find a kind whose element, item or palette entry is missing, or whose item
// is not built at the row's size. Outside these lists are only the event log and the chart (their
// own libraries register them by ZMScreenElementTypeIds::MessageLog and ::Chart) and the four
// resource elements (by their named ids, made from the resource's content); their sizes are the
// type-id table's.
//
// The palette names are before translation and UTF-8; the pictures are file names in the family's
// palette folder (the type-id table names the folder), a folder and file below the palette's
// pictures where they hold a "/", or resource paths where they start with ":". The size is the one
// a new item of the kind is placed with in the screen editor, in pixels, both at least 1 and at
// most ZMScreenElementTypeIds::kMaxDefaultSize; a stored element keeps the size it was saved with.
// The column list is read only by expanding it: no library compiles a class name it does not
// link, and a class column can be left to the list's other users.

#define ZM_TEXT_KINDS(X)                                                                           \
    X(10, "Heading", "Title.png", ZMTextSettings_Heading1, ZMHeading1GraphicsItem, 200, 50)        \
    X(11, "Value", "Meaning.png", ZMTextSettings_Heading2, ZMHeading2GraphicsItem, 200, 50)        \
    X(16, "Heading and text", "Title_and_text.png", ZMTextSettings_HeadingAndText,                 \
      ZMTextsHeadingAndTextGraphicsItem, 200, 50)                                                  \
    X(18, "Heading and value", "Title_and_meaning.png", ZMTextSettings_HeadingAndValue,            \
      ZMTextsHeadingAndValueGraphicsItem, 200, 50)                                                 \
    X(17, "Date and time", "Date_and_time.png", ZMTextSettings_DateAndTime,                        \
      ZMTextsDateAndTimeGraphicsItem, 150, 50)                                                     \
    X(15, "Current user", "Current_user.png", ZMTextSettings_CurrentUser,                          \
      ZMTextCurrentUserGraphicsItem, 200, 50)

// Every line of the list but the last must end in a backslash, because the preprocessor joins them
// into one line first. It does so before it takes out comments: a line comment placed behind row
// 102 would swallow rows 103 to 106, so notes have to stand above the macro. A row added at the
// end also needs a backslash on the line that was last until then. The vertical line starts 10
// wide and 100 high and the horizontal one 100 wide and 10 high, so a change to one size normally
// needs the swapped change in the other row.
#define ZM_LINE_KINDS(X)                                                                           \
    X(100, "Vertical line", "Vertical_line.png", ZMLinesSettings_VerticalLine,                     \
      ZMVerticalLineGraphicsItem, 10, 100)                                                         \
    X(101, "Horizontal line", "Horizontal_line.png", ZMLinesSettings_HorizontallLine,              \
      ZMHorizontalLineGraphicsItem, 100, 10)                                                       \
    X(102, "Diagonal line", "Diagonal_line.png", ZMLinesSettings_DiagonalLine,                     \
      ZMDiagonalLineGraphicsItem, 100, 100)                                                        \
    X(103, "Broken line", "Broken_line.png", ZMLinesSettings_BrokenLine, ZMBrokenLineGraphicsItem, \
      100, 100)                                                                                    \
    X(104, "Broken line with contour", "Broken_line_with_contour.png",                             \
      ZMLinesSettings_BrokenLineWC, ZMBrokenLineWCGraphicsItem, 100, 100)                          \
    X(105, "Broken line with labels", "Broken_line_with_labels.png", ZMLinesSettings_BrokenLineWL, \
      ZMBrokenLineWLGraphicsItem, 100, 100)                                                        \
    X(106, "Curved line", "Curved_line.png", ZMLinesSettings_CurvedLine, ZMCurvedLineGraphicsItem, \
      100, 100)

// The rectangle, triangle and rhombus share one settings class.
#define ZM_FLAT_FIGURE_KINDS(X)                                                                    \
    X(200, "Rectangle", "Rectangle.png", ZMFlatFiguresSettings, ZMRectangleGraphicsItem, 100, 100) \
    X(201, "Rounded Rectangle", "Rounded_Rectangle.png", ZMFlatFiguresSettings_Radius,             \
      ZMRoundedRectangleGraphicsItem, 100, 100)                                                    \
    X(202, "Triangle", "Triangle.png", ZMFlatFiguresSettings, ZMTriangleGraphicsItem, 100, 100)    \
    X(203, "Rhombus", "Rhombus.png", ZMFlatFiguresSettings, ZMRhombGraphicsItem, 100, 100)         \
    X(204, "Panel", "Panel.png", ZMFlatFiguresSettings_Panel, ZMPanelGraphicsItem, 100, 100)       \
    X(205, "Contour", "Contour.png", ZMFlatFiguresSettings_Contour, ZMContourGraphicsItem, 100,    \
      100)                                                                                         \
    X(206, "Ellipse", "Ellipse.png", ZMFlatFiguresSettings_Ellipse, ZMEllipseGraphicsItem, 100,    \
      100)                                                                                         \
    X(207, "Capacity", "Capacity.png", ZMFlatFiguresSettings_Container, ZMContainerGraphicsItem,   \
      100, 200)                                                                                    \
    X(208, "Polygon", "Polygon.png", ZMFlatFiguresSettings_Polygon, ZMPolygonGraphicsItem, 100,    \
      100)                                                                                         \
    X(209, "Closed Curve", "Closed_Curve.png", ZMFlatFiguresSettings_ClosedLine,                   \
      ZMClosedCurveGraphicsItem, 100, 100)                                                         \
    X(210, "Arrow", "Arrow.png", ZMFlatFiguresSettings_Arrow, ZMArrowGraphicsItem, 100, 100)

// The rows are not sorted by id: they run 303, 304, 301, 302, 300. Since the palette follows the
// order listed, sorting them would move the simple button from the last place to the first. Each
// id is written out in its row, so a row can be moved for the palette's sake without changing the
// id. The parentheses in "Customizable Button (SVG)" do no harm to the expansion, because a string
// literal is a single token and neither brackets nor commas inside it split the arguments. The
// button with SVG images is the one square kind here; the others start at 200 by 50.
#define ZM_BUTTON_KINDS(X)                                                                         \
    X(303, "Customizable Button", "custom button.png", ZMPushButtonSettings_CustomizableButton,    \
      ZMCustomizableButtonGraphicsItem, 200, 50)                                                   \
    X(304, "Customizable Button (SVG)", "custom button svg.png",                                   \
      ZMPushButtonSettings_CustomizableButton_SVG, ZMCustomizableButtonSVGGraphicsItem, 200, 50)   \
    X(301, "Button with Images", "button with image.png", ZMImagesButtonSettings,                  \
      ZMImagesButtonGraphicsItem, 200, 50)                                                         \
    X(302, "Button with SVG Images", "button with svg.png", ZMSVGsButtonSettings,                  \
      ZMSVGsButtonGraphicsItem, 100, 100)                                                          \
    X(300, "Simple Button", "simple button.png", ZMPushButtonSettings, ZMPushButtonGraphicsItem,   \
      200, 50)

// Devices 5 and 6 are drawn as their own items over the flap's and the pump's settings; the
// corner gate valve and the bypass device share the gate valve's.
#define ZM_DEVICE_KINDS(X)                                                                         \
    X(400, "Device is channeled", "Device_is_channeled.png", ZMDevicesSettings_DeviceIsChanneled,  \
      ZMDeviceIsChanneledGraphicsItem, 100, 100)                                                   \
    X(401, "Flap", "Flap.png", ZMDevicesSettings_Flap, ZMFlapGraphicsItem, 100, 100)               \
    X(402, "Pump", "Pump.png", ZMDevicesSettings_Pump, ZMPumpGraphicsItem, 100, 100)               \
    X(403, "Gate valve", "Gate_valve.png", ZMDevicesSettings_GateValve, ZMGateValveGraphicsItem,   \
      100, 100)                                                                                    \
    X(404, "Corner gate valve", "Corner_gate_valve.png", ZMDevicesSettings_GateValve,              \
      ZMCornerGateValveGraphicsItem, 100, 100)                                                     \
    X(405, "Bypass device", "Bypass_device.png", ZMDevicesSettings_GateValve,                      \
      ZMBypassDeviceGraphicsItem, 100, 100)                                                        \
    X(406, "Ventilator", "Ventilator.png", ZMDevicesSettings_Ventilator, ZMVentilatorGraphicsItem, \
      100, 100)                                                                                    \
    X(407, "Device 5", "Device_5.png", ZMDevicesSettings_Flap, ZMDeviceFiveGraphicsItem, 100, 100) \
    X(408, "Device 6", "Device_6.png", ZMDevicesSettings_Pump, ZMDeviceSixGraphicsItem, 100, 100)  \
    X(409, "Valve is customizable", "Valve_is_customizable.png",                                   \
      ZMDevicesSettings_ValveIsCustomizable, ZMValveIsCustomizableGraphicsItem, 100, 100)          \
    X(410, "Device is customizable", "Device_is_customizable.png",                                 \
      ZMDevicesSettings_DeviceIsCustomizable, ZMDeviceIsCustomizableGraphicsItem, 100, 100)

// The palette names and pictures are not unique across families: "Reactor" is id 504 here and id
// 1612 among the electrical kinds, with other settings and item classes and a picture that differs
// only in the case of its extension. Code that has to find one kind must therefore go by id, or by
// family and name together. In the class names Y stands with the upright vessel and X with the
// lying one, and the sizes follow: YContainer starts 100 wide and 200 high, XContainer 200 wide
// and 100 high. Swapping the two class columns would give each the other's proportions.
#define ZM_VESSEL_KINDS(X)                                                                         \
    X(500, "Vertical Capacity", "Capacity1.png", ZMCapacitiesSettings_YContainer,                  \
      ZMCapacitiesYContainerGraphicsItem, 100, 200)                                                \
    X(501, "Horizontal Capacity", "Capacity2.png", ZMCapacitiesSettings_XContainer,                \
      ZMCapacitiesXContainerGraphicsItem, 200, 100)                                                \
    X(502, "Column", "Column.png", ZMCapacitiesSettings_Column, ZMCapacitiesColumnGraphicsItem,    \
      50, 200)                                                                                     \
    X(503, "Bunker", "Bunker.png", ZMCapacitiesSettings_Bunker, ZMCapacitiesBunkerGraphicsItem,    \
      100, 100)                                                                                    \
    X(504, "Reactor", "Reactor.png", ZMCapacitiesSettings_Reactor,                                 \
      ZMCapacitiesReactorGraphicsItem, 100, 100)                                                   \
    X(505, "Tank", "Tank.png", ZMCapacitiesSettings_Tank, ZMCapacitiesTankGraphicsItem, 100, 100)  \
    X(506, "Barrel", "Barrel.png", ZMCapacitiesSettings_Barrel, ZMCapacitiesBarrelGraphicsItem,    \
      100, 100)

// The expansion puts nothing between the rows, so the macro passed in has to bring its own comma
// or semicolon. One that writes its first argument and a comma turns this list into 700, 701, 702
// and a trailing comma, which an array initialiser accepts but a function call does not. The three
// sizes belong together: both straight pipes are 40 across and 200 along and the corner is 40 by
// 40, so new items meet with boxes of equal width. Changing the 40 in one row alone would make a
// new corner wider or narrower than the pipes placed against it.
#define ZM_PIPE_KINDS(X)                                                                           \
    X(700, "Vertical Pipe", "Vertical_Pipe.png", ZMPipesSettings_VerticalPipe,                     \
      ZMVerticalPipeGraphicsItem, 40, 200)                                                         \
    X(701, "Horizontal Pipe", "Horizontal_Pipe.png", ZMPipesSettings_HorizontalPipe,               \
      ZMHorizontalPipeGraphicsItem, 200, 40)                                                       \
    X(702, "Corner Pipe", "Corner_Pipe.png", ZMPipesSettings_CornerPipe, ZMCornerPipeGraphicsItem, \
      40, 40)

// Width comes before height in each row, and the compiler cannot notice a swap, since both are
// plain numbers: 500, 150 for the linear gauge would place it lying down instead of standing. Its
// height of 500 is the largest size in these lists, so ZMScreenElementTypeIds::kMaxDefaultSize
// cannot go below 500 without breaking the rule that a row's sizes stay within it. The analog
// gauge is 300 by 330, not square, so painting code for it cannot take one side for both.
// Four-digit ids start with this family, which matters to code that formats or sorts ids as text.
#define ZM_GAUGE_KINDS(X)                                                                          \
    X(1000, "Round progress bar", "Round_progress_bar.png", ZMInstrumentationSettings_RingScale,   \
      ZMRingScaleGraphicsItem, 200, 200)                                                           \
    X(1001, "Analog gauge", "Analog_gauge.png", ZMInstrumentationSettings_AnalogGauge,             \
      ZMAnalogGaugeGraphicsItem, 300, 330)                                                         \
    X(1002, "Linear analog gauge", "Linear_analog_gauge.png",                                      \
      ZMInstrumentationSettings_LinearAnalogGauge, ZMLinearAnalogGaugeGraphicsItem, 150, 500)

// The connectors and the corners are rooms to their settings; doors and stairs share theirs in
// threes.
#define ZM_BUILDING_KINDS(X)                                                                       \
    X(1501, "Wall", "wall.png", ZMBuildingElementsSettings_Wall, ZMWallGraphicsItem, 100, 100)     \
    X(1502, "L connector", "L CONNECTOR.png", ZMBuildingElementsSettings_RectangularRoom,          \
      ZMLConnectorGraphicsItem, 100, 100)                                                          \
    X(1503, "X connector", "X CONNECTOR.png", ZMBuildingElementsSettings_RectangularRoom,          \
      ZMXConnectorGraphicsItem, 100, 100)                                                          \
    X(1504, "T connector", "T CONNECTOR.png", ZMBuildingElementsSettings_RectangularRoom,          \
      ZMTConnectorGraphicsItem, 100, 100)                                                          \
    X(1505, "Rectangular room", "RECTANGULAR ROOM.png",                                            \
      ZMBuildingElementsSettings_RectangularRoom, ZMRectangularRoomGraphicsItem, 100, 100)         \
    X(1506, "Window 1", "WINDOW 1.png", ZMBuildingElementsSettings_Window_1,                       \
      ZMWindow1GraphicsItem, 100, 100)                                                             \
    X(1507, "Window 2", "WINDOW 2.png", ZMBuildingElementsSettings_Window_2,                       \
      ZMWindow2GraphicsItem, 100, 100)                                                             \
    X(1508, "Door 1", "DOOR 1.png", ZMBuildingElementsSettings_Door_3, ZMDoor1GraphicsItem, 100,   \
      100)                                                                                         \
    X(1509, "Door 2", "DOOR 2.png", ZMBuildingElementsSettings_Door_3, ZMDoor2GraphicsItem, 100,   \
      100)                                                                                         \
    X(1510, "Door 3", "DOOR 3.png", ZMBuildingElementsSettings_Door_3, ZMDoor3GraphicsItem, 100,   \
      100)                                                                                         \
    X(1511, "Door 4", "DOOR 4.png", ZMBuildingElementsSettings_Door_6, ZMDoor4GraphicsItem, 100,   \
      100)                                                                                         \
    X(1512, "Door 5", "DOOR 5.png", ZMBuildingElementsSettings_Door_6, ZMDoor5GraphicsItem, 100,   \
      100)                                                                                         \
    X(1513, "Door 6", "DOOR 6.png", ZMBuildingElementsSettings_Door_6, ZMDoor6GraphicsItem, 100,   \
      100)                                                                                         \
    X(1514, "Stairs 1", "STAIRS 1.png", ZMBuildingElementsSettings_Stairs_3,                       \
      ZMStairs1GraphicsItem, 100, 100)                                                             \
    X(1515, "Stairs 2", "STAIRS 2.png", ZMBuildingElementsSettings_Stairs_3,                       \
      ZMStairs2GraphicsItem, 100, 100)                                                             \
    X(1516, "Stairs 3", "STAIRS 3.png", ZMBuildingElementsSettings_Stairs_3,                       \
      ZMStairs3GraphicsItem, 100, 100)                                                             \
    X(1517, "Stairs 4", "stairs_4.png", ZMBuildingElementsSettings_Stairs_4,                       \
      ZMStairs4GraphicsItem, 100, 100)                                                             \
    X(1518, "\u0421orners", "CORNERS.png", ZMBuildingElementsSettings_RectangularRoom,             \
      ZMCornersGraphicsItem, 100, 100)

// A further column: the painting routine of zm_electrical_painting.h the item class calls.
#define ZM_ELECTRICAL_KINDS(X)                                                                     \
    X(1600, "Switch", "Switch.PNG", ZMElectroSettings_Switch, ZMSwitchGraphicsItem, 100, 100,      \
      DrawSwitch)                                                                                  \
    X(1601, "Roll-out trolley", "Roll-out trolley.PNG", ZMElectroSettings_Rolley,                  \
      ZMRolleyGraphicsItem, 100, 100, DrawRolley)                                                  \
    X(1602, "Disconnector", "disconnector.PNG", ZMElectroSettings_Disconnector,                    \
      ZMDisconnectorGraphicsItem, 100, 100, DrawDisconnector)                                      \
    X(1603, "Separator", "Separator.PNG", ZMElectroSettings_Separator, ZMSeparatorGraphicsItem,    \
      100, 100, DrawSeparator)                                                                     \
    X(1604, "Grounding", "Grounding.PNG", ZMElectroSettings_Grounding, ZMGroundingGraphicsItem,    \
      100, 100, DrawGrounding)                                                                     \
    X(1605, "Grounding knife", "Grounding knife.PNG", ZMElectroSettings_GroundingKnife,            \
      ZMGroundingKnifeGraphicsItem, 100, 100, DrawGroundingKnife)                                  \
    X(1606, "Short circuit breaker", "Short circuit breaker.PNG", ZMElectroSettings_Breaker,       \
      ZMBreakerGraphicsItem, 100, 100, DrawBreaker)                                                \
    X(1607, "Grounding knife 2", "Grounding knife 2.PNG", ZMElectroSettings_KnifeTwo,              \
      ZMKnifeTwoGraphicsItem, 100, 100, DrawKnifeTwo)                                              \
    X(1608, "Short circuit breaker 2", "Short-circuit breaker 2.PNG",                              \
      ZMElectroSettings_BreakerTwo, ZMBreakerTwoGraphicsItem, 100, 100, DrawBreakerTwo)            \
    X(1609, "Transofrmator", "Transofrmator.PNG", ZMElectroSettings_Transformator,                 \
      ZMTransformatorGraphicsItem, 100, 100, DrawTransformator)                                    \
    X(1610, "Transformer 2", "Transformer 2.PNG", ZMElectroSettings_TransformatorTwo,              \
      ZMTransformatorTwoGraphicsItem, 100, 100, DrawTransformatorTwo)                              \
    X(1611, "Transformer 3", "Transformer 3.PNG", ZMElectroSettings_TransformatorThree,            \
      ZMTransformatorThreeGraphicsItem, 100, 100, DrawTransformatorThree)                          \
    X(1612, "Reactor", "Reactor.PNG", ZMElectroSettings_Reactor, ZMReactorGraphicsItem, 100, 100,  \
      DrawReactor)                                                                                 \
    X(1613, "Twin reactor", "Twin reactor.PNG", ZMElectroSettings_DoubleReactor,                   \
      ZMDoubleReactorGraphicsItem, 100, 100, DrawDoubleReactor)                                    \
    X(1614, "Shunt reactor", "Shunt reactor.PNG", ZMElectroSettings_ReactorSh,                     \
      ZMReactorShGraphicsItem, 100, 100, DrawReactorSh)                                            \
    X(1615, "Shut-off valves", "Shut-off valves.PNG", ZMElectroSettings_Armature,                  \
      ZMArmatureGraphicsItem, 100, 100, DrawArmature)                                              \
    X(1616, "Agregat", "Agregat.PNG", ZMElectroSettings_Agregat, ZMAgregatGraphicsItem, 100, 100,  \
      DrawAgregat)                                                                                 \
    X(1617, "Condition", "Condition (color).PNG", ZMElectroSettings_Condition,                     \
      ZMConditionGraphicsItem, 100, 100, DrawCondition)                                            \
    X(1618, "Bus", "Bus.PNG", ZMElectroSettings_Bus, ZMBusGraphicsItem, 100, 100, DrawBus)

// The ducts: a further column names the shape their item class paints (zm_ventilation_painting.h).
// The YZ element is not a duct shape: its item classes are written out by hand.
#define ZM_VENTILATION_DUCT_KINDS(X)                                                               \
    X(1700, "X-box", "X_Box.png", ZMVentilationSettings_Xbox, ZMxBoxGraphicsItem, 100, 100, Xbox)  \
    X(1701, "X-grid", "X_Grid.png", ZMVentilationSettings_Xgrid, ZMxGridGraphicsItem, 100, 100,    \
      Xbox)                                                                                        \
    X(1702, "X-shutter", "X_Shutter.png", ZMVentilationSettings_Xshutter, ZMxShutterGraphicsItem,  \
      100, 100, Xbox)                                                                              \
    X(1703, "Y-box", "Y_Box.png", ZMVentilationSettings_Ybox, ZMyBoxGraphicsItem, 100, 100, Ybox)  \
    X(1704, "Y-grid", "Y_Grid.png", ZMVentilationSettings_Ygrid, ZMyGridGraphicsItem, 100, 100,    \
      Ybox)                                                                                        \
    X(1705, "Y-shutter", "Y_Shutter.png", ZMVentilationSettings_Yshutter, ZMyShutterGraphicsItem,  \
      100, 100, Ybox)                                                                              \
    X(1706, "Z-box", "Z_Box.png", ZMVentilationSettings_Zbox, ZMzBoxGraphicsItem, 100, 100, Zbox)  \
    X(1707, "Z-grid", "Z_Grid.png", ZMVentilationSettings_Zgrid, ZMzGridGraphicsItem, 100, 100,    \
      Zbox)                                                                                        \
    X(1708, "Z-shutter", "Z_Shutter.png", ZMVentilationSettings_Zshutter, ZMzShutterGraphicsItem,  \
      100, 100, Zbox)                                                                              \
    X(1709, "X-transitition 1", "X_Transit_1.png", ZMVentilationSettings_XtransitOne,              \
      ZMxTransitOneGraphicsItem, 100, 100, XtransitOne)                                            \
    X(1710, "Y-transitition 1", "Y_Transit_1.png", ZMVentilationSettings_YtransitOne,              \
      ZMyTransitOneGraphicsItem, 100, 100, YtransitOne)                                            \
    X(1711, "Z-transitition 1", "Z_Transit_1.png", ZMVentilationSettings_ZtransitOne,              \
      ZMzTransitOneGraphicsItem, 100, 100, ZtransitOne)                                            \
    X(1712, "X-transitition 2", "X_Transit_2.png", ZMVentilationSettings_XtransitTwo,              \
      ZMxTransitTwoGraphicsItem, 100, 100, XtransitOne)                                            \
    X(1713, "Y-transitition 2", "Y_Transit_2.png", ZMVentilationSettings_YtransitTwo,              \
      ZMyTransitTwoGraphicsItem, 100, 100, YtransitTwo)                                            \
    X(1714, "Z-transitition 2", "Z_Transit_2.png", ZMVentilationSettings_ZtransitTwo,              \
      ZMzTransitTwoGraphicsItem, 100, 100, ZtransitOne)
// Expands the fifteen ducts first and then the YZ element, sixteen uses in all, so a new duct goes
// into the list above and appears here by itself. The last row's shape column is a lone minus
// sign. That is a valid macro argument but not an expression or a name, so a macro passed to this
// list must leave its eighth argument unused; one that paints by shape has to be passed to
// ZM_VENTILATION_DUCT_KINDS instead. The column cannot simply be dropped from the row, because a
// macro with eight fixed parameters would then refuse it. The element also starts at 120 by 60,
// unlike the ducts' 100 by 100.
#define ZM_VENTILATION_KINDS(X)                                                                    \
    ZM_VENTILATION_DUCT_KINDS(X)                                                                   \
    X(1715, "YZ element", "YZ_Elem.png", ZMVentilationSettings_XYZelem, ZMyzElemGraphicsItem, 120, \
      60, -)

// The switches palette group holds the switches and then the progress bar and the slider; the
// round slider (2907) has no palette entry.
#define ZM_SWITCH_KINDS(X)                                                                         \
    X(2901, "Switch 1", "switch.png", ZMSwitchesSettings_Switch1, ZMSwitch1GraphicsItem, 200, 50)  \
    X(2903, "CheckBox", "checkbox.png", ZMSwitchesSettings_CheckBox, ZMCheckBoxGraphicsItem, 200,  \
      50)                                                                                          \
    X(2904, "Radiobutton", "radiobutton.png", ZMSwitchesSettings_RadioButton,                      \
      ZMRadioButtonGraphicsItem, 200, 50)
// Row 2907 has null in both palette columns, so a macro that reads them as text must test for null
// first, and one that makes palette entries must pass the row over. The row is still needed for
// its id, classes and size. The two pictures are found in different ways:
// "ProgressBar/progBar.png" holds a slash and is taken from below the palette's pictures, while
// "slider.png" is looked up in the family's folder, so moving a picture may mean changing the form
// of its name. This list is separate from the switches, so expanding only one of them leaves out
// part of the palette group.
#define ZM_PROGRESS_KINDS(X)                                                                       \
    X(2905, "Progress bar", "ProgressBar/progBar.png", ZMProgressBarSettings,                      \
      ZMProgressBarGraphicsItem, 200, 40)                                                          \
    X(2906, "Slider", "slider.png", ZMProgressBarSettings_Slider, ZMSliderGraphicsItem, 200, 100)  \
    X(2907, nullptr, nullptr, ZMProgressBarSettings_RoundSlider, ZMRoundSliderGraphicsItem, 100,   \
      100)

// A list of one row in the same form as the longer ones, so a macro written for the seven-column
// families works on it unchanged. Id 2900 comes directly before the switches' 2901, but the kind
// has its own settings and item class, so a range test on 29xx does not single out one family.
// "image from file.png" is only the palette's picture, not the image the element shows. The 200 by
// 150 is likewise the starting size of the item and says nothing about the proportions of a file
// chosen later. Unlike the four resource elements, this kind gets its size from its row.
#define ZM_IMAGE_FROM_FILE_KIND(X)                                                                 \
    X(2900, "Image from file", "image from file.png", ZMResourcesFromFile_Image,                   \
      ZMImageFromFileGraphicsItem, 200, 150)

// The whole list fits on one line, so it has no backslash; a second kind would need one at the end
// of this line. The singular KIND marks the lists of exactly one row, here as for the image, the
// fire zone and the library's button, while KINDS marks those with several. No space may stand
// between the macro's name and its opening bracket: with one, the preprocessor would define a
// plain macro whose text begins with "(X)", and passing a macro to it would no longer expand the
// row. The timer starts at 50 by 50, so its painting has less room than a button's.
#define ZM_TIMER_KIND(X) X(600, "Timer", "timer1.png", ZMTimerSettings, ZMTimerGraphicsItem, 50, 50)

// The fire-alarm symbols, one settings class and one item class drawing the SVG picture of a
// further column at the symbol's size.
#define ZM_FIRE_ALARM_SYMBOL_KINDS(X)                                                              \
    X(2500, "Ohmic detector", "bus.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 32, 32,      \
      ":/Items/Annunciator_svg/bus.svg")                                                           \
    X(2501, "Magnetic", "magnetic.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 32, 32,       \
      ":/Items/Annunciator_svg/magnetic.svg")                                                      \
    X(2502, "Fire hand", "fire_hand.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 32, 32,     \
      ":/Items/Annunciator_svg/fire_hand.svg")                                                     \
    X(2503, "Smoke bus", "smoke_bus.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 33, 33,     \
      ":/Items/Annunciator_svg/smoke_bus.svg")                                                     \
    X(2504, "Thermal", "thermal.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 32, 32,         \
      ":/Items/Annunciator_svg/thermal.svg")                                                       \
    X(2505, "Flame bus", "flame_bus.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 32, 32,     \
      ":/Items/Annunciator_svg/flame_bus.svg")                                                     \
    X(2506, "Guard", "guard.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 32, 32,             \
      ":/Items/Annunciator_svg/guard.svg")                                                         \
    X(2507, "Hand guard", "hand_guard.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 32, 32,   \
      ":/Items/Annunciator_svg/hand_guard.svg")                                                    \
    X(2508, "Volume", "volume.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 32, 32,           \
      ":/Items/Annunciator_svg/volume.svg")                                                        \
    X(2509, "Sound", "sound.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 32, 32,             \
      ":/Items/Annunciator_svg/sound.svg")                                                         \
    X(2510, "Firealarm bus", "firealarm_bus.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 32, \
      32, ":/Items/Annunciator_svg/firealarm_bus.svg")                                             \
    X(2511, "Signal", "signal.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 70, 30,           \
      ":/Items/Annunciator_svg/signal.svg")                                                        \
    X(2512, "Combined annunciator",                                                                \
      "\u043e\u043f\u043e\u0432\u0435\u0449\u0430\u0442\u0435\u043b\u044c_"                        \
      "\u043a\u043e\u043c\u0431\u0438.png",                                                        \
      ZMDetectorSettings, ZMDetector1GraphicsItem, 30, 30,                                         \
      ":/Items/Annunciator_svg/"                                                                   \
      "\u043e\u043f\u043e\u0432\u0435\u0449\u0430\u0442\u0435\u043b\u044c_"                        \
      "\u043a\u043e\u043c\u0431\u0438_off.svg")                                                    \
    X(2513, "Light annunciator",                                                                   \
      "\u043e\u043f\u043e\u0432\u0435\u0449\u0430\u0442\u0435\u043b\u044c_"                        \
      "\u0441\u0432\u0435\u0442\u043e\u0432\u043e\u0439.png",                                      \
      ZMDetectorSettings, ZMDetector1GraphicsItem, 30, 30,                                         \
      ":/Items/Annunciator_svg/"                                                                   \
      "\u043e\u043f\u043e\u0432\u0435\u0449\u0430\u0442\u0435\u043b\u044c_"                        \
      "\u0441\u0432\u0435\u0442\u043e\u0432\u043e\u0439_off.svg")                                  \
    X(2514, "Button_detector", "button.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 30, 30,  \
      ":/Items/Annunciator_svg/button.svg")                                                        \
    X(2515, "PPKPU", "ppkpu.png", ZMDetectorSettings, ZMDetector1GraphicsItem, 30, 30,             \
      ":/Items/Annunciator_svg/ppkpu.svg")                                                         \
    X(2516, "KDRN", "\u043a\u0434\u0440\u043d.png", ZMDetectorSettings, ZMDetector1GraphicsItem,   \
      30, 30, ":/Items/Annunciator_svg/\u043a\u0434\u0440\u043d.svg")

// The fire-alarm element library's kinds, by its own ids (a non-empty library name): control
// panels (1 to 5), detectors (6 to 10), controllers (11 to 17), annunciators (18 to 20, 22), the
// fire zone (21) and the customizable button (23). Their palette entries are the plug-in's, so
// the palette columns are empty. The devices' items are drawn in one file per program; the zone
// and the button have files of their own. The console has no id: nothing places it.
#define ZM_FIRE_ALARM_DEVICE_KINDS(X)                                                              \
    X(1, nullptr, nullptr, ZMDezedoSettings, ZMDezedoGraphicsItem, 40, 30)                         \
    X(2, nullptr, nullptr, ZMDezedoSettings, ZMDezedoGraphicsItem, 40, 30)                         \
    X(3, nullptr, nullptr, ZMDezedoSettings, ZMDezedoGraphicsItem, 40, 30)                         \
    X(4, nullptr, nullptr, ZMDezedoSettings, ZMDezedoGraphicsItem, 40, 30)                         \
    X(5, nullptr, nullptr, ZMDezedoSettings, ZMDezedoGraphicsItem, 40, 30)                         \
    X(6, nullptr, nullptr, ZMThermalDetectorSettings, ZMThermalDetectorGraphicsItem, 30, 30)       \
    X(7, nullptr, nullptr, ZMFumeDetectorSettings, ZMFumeDetectorGraphicsItem, 30, 30)             \
    X(8, nullptr, nullptr, ZMManualDetectorSettings, ZMManualDetectorGraphicsItem, 30, 30)         \
    X(9, nullptr, nullptr, ZMRemoteLaunchDetectorSettings, ZMRemoteLaunchDetectorGraphicsItem, 30, \
      30)                                                                                          \
    X(10, nullptr, nullptr, ZMCombiSettings, ZMCombiGraphicsItem, 30, 30)                          \
    X(11, nullptr, nullptr, ZMKDRNSettings, ZMKDRNGraphicsItem, 50, 30)                            \
    X(12, nullptr, nullptr, ZMKDRNSettings, ZMKDRNGraphicsItem, 50, 30)                            \
    X(13, nullptr, nullptr, ZMKDRNSettings, ZMKDRNGraphicsItem, 50, 30)                            \
    X(14, nullptr, nullptr, ZMKDRNSettings, ZMKDRNGraphicsItem, 50, 30)                            \
    X(15, nullptr, nullptr, ZMKDRNSettings, ZMKDRNGraphicsItem, 50, 30)                            \
    X(16, nullptr, nullptr, ZMKDRNSettings, ZMKDRNGraphicsItem, 50, 30)                            \
    X(17, nullptr, nullptr, ZMKDRNSettings, ZMKDRNGraphicsItem, 50, 30)                            \
    X(18, nullptr, nullptr, ZMNotifierDetectorSettings, ZMLightAnnunciatorGraphicsItem, 30, 30)    \
    X(19, nullptr, nullptr, ZMNotifierDetectorSettings, ZMSoundAnnunciatorGraphicsItem, 30, 50)    \
    X(20, nullptr, nullptr, ZMNotifierDetectorSettings, ZMCombiAnnunciatorGraphicsItem, 30, 30)    \
    X(22, nullptr, nullptr, ZMNotifierDetectorSettings, ZMLightAnnunciatorGraphicsItem, 30, 30)
// Id 21 falls between the annunciators 20 and 22, yet its row stands apart, because the device
// list is meant for the file that draws the devices and would otherwise name a class that file
// does not have. As a result the library's ids do not come out in rising order: the joined list
// gives 20, 22, 21, 23. A table built from it must be sorted before a binary search, and a row's
// position must not be used as its id. The size of 30 by 50 equals the sound annunciator's, so
// size does not tell the two kinds apart.
#define ZM_FIRE_ALARM_ZONE_KIND(X)                                                                 \
    X(21, nullptr, nullptr, ZMZoneSettings, ZMZoneGraphicsItem, 30, 50)
// Both classes end in Dezedo and are other types than those of the general customizable button, id
// 303, so the two rows can be expanded in one program without a clash of names. Nothing ties the
// rows together: both start at 200 by 50, but a new size for one has to be entered in the other by
// hand if they are to stay alike. With this row the library's ids run from 1 to 23 without a gap
// or a repeat, so the next unused one is 24, whichever of the three lists the new kind goes into.
#define ZM_FIRE_ALARM_BUTTON_KIND(X)                                                               \
    X(23, nullptr, nullptr, ZMPushButtonSettings_CustomizableButtonDezedo,                         \
      ZMCustomizableButtonGraphicsItemDezedo, 200, 50)
// Joins the three library lists into 23 uses of one macro: 21 devices, the zone and the button.
// Ids are unique here but classes are not: ZMDezedoSettings stands in rows 1 to 5, ZMKDRNSettings
// in 11 to 17, and ZMLightAnnunciatorGraphicsItem in 18 and 22. A macro that defines something per
// class, such as a template specialisation, would define it five times for the first of these and
// fail to compile; defining per id works, and so does a bare class declaration, which may be
// repeated. A new list for the library must be added here, or users of the joined list will miss
// its kinds.
#define ZM_FIRE_ALARM_LIBRARY_KINDS(X)                                                             \
    ZM_FIRE_ALARM_DEVICE_KINDS(X) ZM_FIRE_ALARM_ZONE_KIND(X) ZM_FIRE_ALARM_BUTTON_KIND(X)
