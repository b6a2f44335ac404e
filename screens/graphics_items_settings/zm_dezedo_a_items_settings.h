#pragma once

// The settings of the fire-alarm device family's screen elements (the element library
// "libzm_dezedo_a.so", library ids 1 to 23): the five detectors, the KDRN addressable controller,
// the control panel, the annunciators, the fire zone, the console and the customizable button.
// Each class is the parts it stores and its field table; the convention is in
// zm_screen_item_settings.h.
//
// Every device names the physical device it stands for (address, register address, panel, loop)
// and the project element of its Modbus register (the special id); the configuration dialogs
// fill these when an element is placed. Two values live only at run time and are never stored
// nor reset: the screen-open flag and the old value, the last state word the runtime's alarm
// screen check examined.
//
// Stored order, sheet order and link order are each family member's own: the table lists the
// stored order and moves rows where the sheet, the link walk or the attribute registry differ.

#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "screens/graphics_items_settings/zm_dezedo_a_loop_block.h"
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QPolygonF>
#include <QString>

namespace zm_fire_alarm_parts {

// The device address on its panel's loop.
struct Address
{
    int AdressIP() const { return m_iAdressIP; }
    void setAdressIP(int address) { m_iAdressIP = address; }

    int m_iAdressIP = 0;
};

// The device's state register.
struct Register
{
    int RegisterIPadrress() const { return m_iRegisterIPadrress; }
    void setRegisterIPadrress(int address) { m_iRegisterIPadrress = address; }

    int m_iRegisterIPadrress = 0;
};

// The device's name and its panel.
struct Naming
{
    QString NameDevice() const { return m_sNameDevice; }
    void setNameDevice(const QString& name) { m_sNameDevice = name; }
    QString PPKPU() const { return m_sPPKPU; }
    void setPPKPU(const QString& panel) { m_sPPKPU = panel; }

    QString m_sNameDevice;
    QString m_sPPKPU;
};

struct Loop
{
    int Shleif() const { return m_iShleif; }
    void setShleif(int loop) { m_iShleif = loop; }

    int m_iShleif = 0;
};

// The device's state word as the panel reports it.
struct InputValue
{
    int Value() const { return m_InputValue.m_Value; }
    void setValue(int value) { m_InputValue.m_Value = value; }

    ZMLinkInt m_InputValue;
};

// The device's connection state word.
struct ConnectionState
{
    int Ethernet() const { return m_Ethernet.m_Value; }
    void setEthernet(int value) { m_Ethernet.m_Value = value; }

    ZMLinkInt m_Ethernet;
};

// The project element id of the device's Modbus register, and the two run-time values.
struct Special
{
    long SpecialId() const { return m_lSpecialId; }
    void setSpecialId(long id) { m_lSpecialId = id; }
    bool getScreenOpenFlag() { return m_bScreenOpenFlag; }
    void setScreenOpenFlag(bool open) { m_bScreenOpenFlag = open; }
    int OldValue() { return m_iOldValue; }
    void setOldValue(int value) { m_iOldValue = value; }

    long m_lSpecialId = 0;
    bool m_bScreenOpenFlag = true;
    int m_iOldValue = 0;
};

// The KDRN controller's address and its three register blocks (offsets 0, 400 and 600). The
// device address and the first block's register move together: the register's last three
// decimal digits are the address. Load, the sheet and ToDefault set each field alone. These
// numbers describe the controller; its registers are the project's elements the device dialog
// places.
struct KdrnAddresses
{
    int AdressIP() const { return m_iAdressIP; }
    // The register keeps its thousands part and adds the address (1500 with 2045 gives 3500).
    void setAdressIP(int address)
    {
        m_iAdressIP = address;
        m_iOffset0 = m_iOffset0 / kLoopBlock * kLoopBlock + address;
    }
    int AdressIPOffset0() const { return m_iOffset0; }
    void setAdressIPOffset0(int address)
    {
        m_iOffset0 = address;
        m_iAdressIP = address % 1000;
    }
    int AdressIPOffset400() const { return m_iOffset400; }
    void setAdressIPOffset400(int address) { m_iOffset400 = address; }
    int AdressIPOffset600() const { return m_iOffset600; }
    void setAdressIPOffset600(int address) { m_iOffset600 = address; }

    int m_iAdressIP = 0;
    int m_iOffset0 = 0;
    int m_iOffset400 = 0;
    int m_iOffset600 = 0;
};

// The contents of the KDRN controller's blocks at offsets 400 and 600.
struct KdrnInputs
{
    int Offset400InputValue() const { return m_Offset400InputValue.m_Value; }
    void setAOffset400InputValue(int value) { m_Offset400InputValue.m_Value = value; }
    int Offset600InputValue() const { return m_Offset600InputValue.m_Value; }
    void setOffset600InputValue(int value) { m_Offset600InputValue.m_Value = value; }

    ZMLinkInt m_Offset400InputValue;
    ZMLinkInt m_Offset600InputValue;
};

// The control panel as a network device: its name (also the name of its Modbus TCP driver
// element), two addresses and ports, and its execution type.
struct PanelNetwork
{
    QString PPKPUame() const { return m_sPPKPUName; }
    void setPPKPUame(QString name) { m_sPPKPUName = std::move(name); }
    QString IPAdrees1() const { return m_sIPAdrees1; }
    void setIPAdrees1(QString address) { m_sIPAdrees1 = std::move(address); }
    QString IPAdrees2() const { return m_sIPAdrees2; }
    void setIPAdrees2(QString address) { m_sIPAdrees2 = std::move(address); }
    int Port1() const { return m_iPort1; }
    void setPort1(int port) { m_iPort1 = port; }
    int Port2() const { return m_iPort2; }
    void setPort2(int port) { m_iPort2 = port; }
    int TipeOfExecution() const { return m_iTipeOfExecution; }
    void setTipeOfExecution(int type) { m_iTipeOfExecution = type; }

    QString m_sPPKPUName;
    QString m_sIPAdrees1;
    QString m_sIPAdrees2;
    int m_iPort1 = 1502;
    int m_iPort2 = 1502;
    int m_iTipeOfExecution = 0;
};

// The control panel's nine status values.
struct PanelStatus
{
#define ZM_PANEL_STATUS(Name, setter)                                                              \
    int Name() const                                                                               \
    {                                                                                              \
        return m_##Name.m_Value;                                                                   \
    }                                                                                              \
    void setter(int value)                                                                         \
    {                                                                                              \
        m_##Name.m_Value = value;                                                                  \
    }                                                                                              \
    ZMLinkInt m_##Name;

    ZM_PANEL_STATUS(ValueOpeningCase, setValueOpeningCase)
    ZM_PANEL_STATUS(LineControlValue1, setLineControlValue1)
    ZM_PANEL_STATUS(LineControlValue2, setLineControlValue2)
    ZM_PANEL_STATUS(LineControlValueRIP, setLineControlValueRIP)
    ZM_PANEL_STATUS(StatusValueEthernetPortA, setStatusValueEthernetPortA)
    ZM_PANEL_STATUS(StatusValueEthernetPortB, setStatusValueEthernetPortB)
    ZM_PANEL_STATUS(ValueMainPower220V, setValueMainPower220V)
    ZM_PANEL_STATUS(ValueBackupPower220V, setValueBackupPower220V)
    ZM_PANEL_STATUS(ValueMainBackupPower220V, setValueMainBackupPower220V)
#undef ZM_PANEL_STATUS
};

// The annunciator's number on its controller and the KDRN controller driving it.
struct Notifier
{
    int NotifierNumber() const { return m_iNotifierNumber; }
    void setNotifierNumber(const int& number) { m_iNotifierNumber = number; }
    long KDRNId() const { return m_lKDRNId; }
    void setKDRNId(long id) { m_lKDRNId = id; }
    QString KDRNName() const { return m_sKDRNName; }
    void setKDRNName(QString name) { m_sKDRNName = std::move(name); }

    int m_iNotifierNumber = 0;
    long m_lKDRNId = 0;
    QString m_sKDRNName;
};

// The fire zone's outline, in percent of the item's rectangle.
struct Outline : zm_item_parts::Points
{
    QPolygonF Polygon() const { return m_Polygon; }
    bool setPolygon(const QPolygonF& outline) { return Replace(outline); }
};

} // namespace zm_fire_alarm_parts

// A detector: the shared device fields and nothing else. Kind tells the five apart.
template <class S>
class ZMFireDetectorSettings : public ZMScreenItemSettings<S>,
                               public zm_fire_alarm_parts::Address,
                               public zm_fire_alarm_parts::Register,
                               public zm_fire_alarm_parts::Naming,
                               public zm_fire_alarm_parts::Loop,
                               public zm_item_parts::Rotation,
                               public zm_fire_alarm_parts::InputValue,
                               public zm_fire_alarm_parts::ConnectionState,
                               public zm_item_parts::Common,
                               public zm_fire_alarm_parts::Special
{
protected:
    ZMFireDetectorSettings() = default;
};

#define ZM_FIRE_DETECTOR(Class)                                                                    \
    class Class : public ZMFireDetectorSettings<Class>                                             \
    {                                                                                              \
    public:                                                                                        \
        Class() { ToDefault(); }                                                                   \
        static const ZMSettingsFieldTable<Class>& Fields();                                        \
    };

// Manual call point (8), thermal detector (6), remote launch device (9), smoke detector (7) and
// combined detector (10; its device name defaults to the kind's name).
ZM_FIRE_DETECTOR(ZMManualDetectorSettings)
ZM_FIRE_DETECTOR(ZMThermalDetectorSettings)
ZM_FIRE_DETECTOR(ZMRemoteLaunchDetectorSettings)
ZM_FIRE_DETECTOR(ZMFumeDetectorSettings)
ZM_FIRE_DETECTOR(ZMCombiSettings)

#undef ZM_FIRE_DETECTOR

// KDRN addressable controller (11 to 17, one id per model): three register blocks in place of the
// detectors' one register, and the contents of the blocks at offsets 400 and 600.
class ZMKDRNSettings : public ZMScreenItemSettings<ZMKDRNSettings>,
                       public zm_fire_alarm_parts::KdrnAddresses,
                       public zm_fire_alarm_parts::Naming,
                       public zm_fire_alarm_parts::Loop,
                       public zm_item_parts::Rotation,
                       public zm_fire_alarm_parts::InputValue,
                       public zm_fire_alarm_parts::ConnectionState,
                       public zm_fire_alarm_parts::KdrnInputs,
                       public zm_item_parts::Common,
                       public zm_fire_alarm_parts::Special
{
public:
    ZMKDRNSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMKDRNSettings>& Fields();
};

// Control panel (1 to 5, by the number of loops): a network device reached through the project's
// Modbus TCP driver element of the panel's name. Applying the sheet keeps that driver's name,
// addresses and ports in step with the panel's.
class ZMDezedoSettings : public ZMScreenItemSettings<ZMDezedoSettings>,
                         public zm_item_parts::Rotation,
                         public zm_fire_alarm_parts::ConnectionState,
                         public zm_fire_alarm_parts::InputValue,
                         public zm_fire_alarm_parts::PanelStatus,
                         public zm_item_parts::Common,
                         public zm_fire_alarm_parts::PanelNetwork,
                         public zm_fire_alarm_parts::Special
{
public:
    ZMDezedoSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMDezedoSettings>& Fields();
    // The drivers of the panel's name below the project's data-sources folder first, then the
    // panel's own fields.
    void UpdateProperties(ptree& tree);
};

// Annunciators: light (18, 22), sound (19) and combined (20), driven by a KDRN controller.
class ZMNotifierDetectorSettings : public ZMScreenItemSettings<ZMNotifierDetectorSettings>,
                                   public zm_item_parts::Rotation,
                                   public zm_fire_alarm_parts::InputValue,
                                   public zm_fire_alarm_parts::ConnectionState,
                                   public zm_item_parts::Common,
                                   public zm_fire_alarm_parts::Address,
                                   public zm_fire_alarm_parts::Register,
                                   public zm_fire_alarm_parts::Naming,
                                   public zm_fire_alarm_parts::Loop,
                                   public zm_fire_alarm_parts::Notifier,
                                   public zm_fire_alarm_parts::Special
{
public:
    ZMNotifierDetectorSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMNotifierDetectorSettings>& Fields();
};

// Fire zone (21): a closed outline drawn as a flat figure, standing for one zone of a panel. It
// has no loop. The outline survives ToDefault; a stored outline that does not add up is left out
// with a warning.
class ZMZoneSettings : public ZMScreenItemSettings<ZMZoneSettings>,
                       public zm_item_parts::Border,
                       public zm_item_parts::FillSwitch,
                       public zm_item_parts::FillingColour,
                       public zm_fire_alarm_parts::InputValue,
                       public zm_fire_alarm_parts::ConnectionState,
                       public zm_item_parts::FillPattern,
                       public zm_item_parts::Rotation,
                       public zm_item_parts::Common,
                       public zm_fire_alarm_parts::Address,
                       public zm_fire_alarm_parts::Register,
                       public zm_fire_alarm_parts::Naming,
                       public zm_fire_alarm_parts::Special,
                       public zm_fire_alarm_parts::Outline
{
public:
    ZMZoneSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMZoneSettings>& Fields();
};

// Console: a symbol coloured by its state word; no device rows and no connection state. No
// library id creates it: its graphics item builds one to paint from.
class ZMConsoleSettings : public ZMScreenItemSettings<ZMConsoleSettings>,
                          public zm_item_parts::Rotation,
                          public zm_fire_alarm_parts::InputValue,
                          public zm_item_parts::Common,
                          public zm_fire_alarm_parts::Special
{
public:
    ZMConsoleSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMConsoleSettings>& Fields();
};

// The family's customizable button (23): the customizable button's fields, keys, defaults, sheet
// and links, and the pressed state the runtime's item records, which is never stored nor reset.
// Its table and stored pictures are the customizable button's (zm_buttons_settings.cpp).
class ZMPushButtonSettings_CustomizableButtonDezedo
    : public ZMCustomizableButtonSettings<ZMPushButtonSettings_CustomizableButtonDezedo,
                                          zm_button_parts::PngPictures,
                                          zm_button_parts::PngEveryonePicture>
{
public:
    ZMPushButtonSettings_CustomizableButtonDezedo() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMPushButtonSettings_CustomizableButtonDezedo>& Fields();

    bool IsDown() const { return m_bIsDown; }
    void setDown(bool down) { m_bIsDown = down; }

private:
    bool m_bIsDown = false;
};
