#pragma once

// What the tests of fire-alarm screens in the runtime's real main window build their projects
// of: screens of a given size, and smoke detectors of the fire-alarm element library whose state
// word a holding register of the test's device carries; and that device's fire.
//
// Thread: the GUI thread. Errors: a detector that cannot be made fails the test function.

#include "core/elements/zm_core_screen_element.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"

#include <QSize>
#include <QTest>

#include <cstdint>

namespace zm_test {

// The holding register of the test's device that carries the detectors' state word.
inline constexpr int kDetectorAddress = 0;
// A fire: bits 0x40 and 0x02.
inline constexpr std::uint16_t kFire = 0x42;

using Smoke = ZMScreenSettingsGraphicsItemElement<ZMFumeDetectorSettings>;

// A station without the password system whose Modbus TCP driver polls the device on port, with
// the register "Detector register" at kDetectorAddress, and its folder of screens.
struct DetectorStation
{
    ZMCoreARMElement* arm;
    ZMCoreDriverModbusRegisterElement* reg;
    ZMCoreBaseElement* graphics;
};

inline DetectorStation AddDetectorStation(RuntimeProjectTree& tree, int port)
{
    ZMCoreARMElement* arm = AddStation(tree, false);
    ZMCoreDriverModbusTCPElement* driver = AddModbusTcp(tree, port, port);
    ZMCoreDriverModbusRegisterElement* reg =
        AddHoldingRegister(tree, driver, "Detector register", kDetectorAddress, 0);
    return {arm, reg, tree.Add(arm, ZMElementType::Graphic_Objects)};
}

inline ZMCoreScreenElement* AddScreen(RuntimeProjectTree& tree, ZMCoreBaseElement* graphics,
                                      const char* name, QSize size)
{
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(
        tree.Add(graphics, ZMElementType::Screen, QLatin1String(name)));
    screen->GetSettings().setSize(size);
    return screen;
}

// A smoke detector named name at (100, 100), 30 by 30, on screen, its field fieldName fed by reg.
inline void AddSmokeDetector(ZMCoreScreenElement* screen, const char* name,
                             ZMCoreDriverModbusRegisterElement* reg, const char* fieldName)
{
    // The smoke detector's library id in the fire-alarm element library.
    constexpr int kSmokeDetector = 7;
    ZMScreenBaseGraphicsItemElement* element =
        ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
            screen, ZMElementType::Screen_Graphics_Item, kSmokeDetector,
            QStringLiteral("libzm_dezedo_a.so"), {}, false, nullptr);
    element->SetName(QLatin1String(name));
    element->SetLeft(100);
    element->SetTop(100);
    element->SetWidth(30);
    element->SetHeight(30);
    screen->Add(element);
    auto* smoke = dynamic_cast<Smoke*>(element);
    QVERIFY(smoke);
    BindField(smoke->GetSettings().m_InputValue, smoke, fieldName, dtUINT, reg, AsIsParams(dtUINT));
}

} // namespace zm_test
