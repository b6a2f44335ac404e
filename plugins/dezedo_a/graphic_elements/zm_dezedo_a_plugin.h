#pragma once

// The fire-alarm family's graphic-element plug-in: one palette tab with the family's devices,
// zones and special elements. The items, settings and dialogs belong to the programs; the plug-in
// only names the palette entries (caption, icon, type id, library name) by which the element
// factories make them. The palette makes the object, lets it fill the tab and releases it again
// during one build of the palette.

#include "zm_common/plugins/izm_graphic_elements_container_interface.h"
#include "zm_common/process/zm_lazy_singleton.h"

#include <QObject>

namespace RESOURCE {
inline constexpr char THERMAL_DETECTOR[] = ":/Icons/thermalDetector.png";
inline constexpr char FUME_DETECTOR[] = ":/Icons/fumeDetector.png";
inline constexpr char MANUAL_DETECTOR[] = ":/Icons/ManualDetector.png";
inline constexpr char REMOTE_LAUNCH[] = ":/Icons/RemoteLauncher.png";
inline constexpr char COMB[] = ":/Icons/Comb.png";
inline constexpr char DEZEDO[] = ":/Icons/controlDevice.png";
inline constexpr char KDRN1[] = ":/Icons/KDRN1.png";
inline constexpr char KDRN2[] = ":/Icons/KDRN2.png";
inline constexpr char KDRN3[] = ":/Icons/KDRN3.png";
inline constexpr char KDRN4[] = ":/Icons/KDRN4.png";
inline constexpr char KDRN5[] = ":/Icons/KDRN5.png";
inline constexpr char KDRN6[] = ":/Icons/KDRN6.png";
inline constexpr char KDRN6_2[] = ":/Icons/KDRN6_2.png";
inline constexpr char LIGHT_ANN[] = ":/Icons/lightAnn.png";
inline constexpr char SOUND_ANN[] = ":/Icons/soundAnn.png";
inline constexpr char COMBI_ANN[] = ":/Icons/combiAnn.png";
inline constexpr char ZONE[] = ":/Icons/zone.png";
// Written without the slash after the colon; the resource system finds it all the same.
inline constexpr char WIDGETS[] = ":Icons/ic_widgets2.png";
inline constexpr char BTN[] = ":/Icons/custombutton.png";
} // namespace RESOURCE

class ZMDezedoAPlugin : public QObject,
                        public zm_plugin::IZMPluginInterface,
                        public ZMLazySingleton<ZMDezedoAPlugin>
{
    Q_OBJECT

public:
    bool HasGraphicsElements() override;
    void InitGraphicsElements(IZMGraphicElementsContainerInterface* palette) override;

private:
    friend class ZMLazySingleton<ZMDezedoAPlugin>;
    ZMDezedoAPlugin() = default;
    ~ZMDezedoAPlugin() override = default;
};

extern template class ZMLazySingleton<ZMDezedoAPlugin>;
