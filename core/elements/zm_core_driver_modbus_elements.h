#pragma once

// The Modbus data sources of the project tree: the Modbus TCP driver (element kind 54, "modbus";
// its fire-alarm variant when the position text is "dezedo"), the Modbus RTU driver (kind 55,
// "modbus_rtu"), the driver's two status variables, failure (kind 56, "modbus_failure",
// parameter 0) and error (kind 57, "modbus_error", parameter 1), and the registers (kind 58,
// "modbus_register") inside register groups (kind 59). The usual tree is "Net/RS Protocols" folder
// (kind 53), driver with "Failure", "Error" and groups, registers in the groups; the elements
// check neither parent nor children, so whatever tree the project file holds loads unchanged.
//
// A driver holds its connection settings, has an editor and is no link end. A status variable is
// a link end that always reports LINT and input and output, and refers to a message dictionary
// without protecting it from deletion. A register is a link end like a read/write tag: its
// direction comes from its settings, its data dimension from its format (0 UINT, 1 UDINT,
// anything else LREAL), it answers whether it uses a given filter or message dictionary, and it
// answers as a tag (its value-processing part, a copy's settings from it as a template).
//
// Ownership: the parent element owns each element through a shared pointer; each element owns its
// settings by value, the link ends through them their link records, which name far ends only by
// element id (ZMCoreIDContainer). A link end, when destroyed, drops its links at both ends as
// every link end does (ZMCoreLinkEndElement).
// Thread: GUI thread in the development environment; no lock besides the editor mutex of
// ZMCoreEditableElement.
// Errors: nothing throws. Load always succeeds; link operations report by their results (false,
// null, an empty text). The elements accept any settings values.

#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/elements/zm_core_driver_settings_elements.h"
#include "core/elements/zm_core_link_end_element.h"
#include "core/elements/zm_core_value_element_base.h"
#include "core/settings/zm_driver_modbus_register_settings.h"
#include "core/settings/zm_driver_modbus_rtu_settings.h"
#include "core/settings/zm_driver_modbus_tcp_settings.h"

#if defined(ZM_RTM)
#include "core/base/zm_core_driver_base_element.h"
#endif

// The keys under which the development environment registers the editor pages.
inline constexpr char kDriverModbusTCPEditor[] = "ZMDriverModbusTCPEditorWidget";
inline constexpr char kDriverModbusRTUEditor[] = "ZMDriverModbusRTUEditorWidget";
inline constexpr char kDriverModbusErrorEditor[] = "ZMDriverModbusErrorEditorWidget";
inline constexpr char kDriverModbusRegisterEditor[] = "ZMDriverModbusRegisterEditorWidget";

// At run time the drivers are driver base elements (library handle, interpreter), the status
// variables value-holding elements and the registers value-holding tags, all with no editor
// (zm_core_value_element_base.h).
using ZMCoreDriverModbusTCPBase =
    ZMDriverElementBase<ZMCoreEditableElement<kDriverModbusTCPEditor>>;
using ZMCoreDriverModbusRTUBase =
    ZMDriverElementBase<ZMCoreEditableElement<kDriverModbusRTUEditor>>;
using ZMCoreDriverModbusErrorBase =
    ZMDriverStatusElementBase<ZMCoreEditableElement<kDriverModbusErrorEditor>>;
using ZMCoreDriverModbusRegisterBase =
    ZMDriverTagElementBase<ZMCoreEditableElement<kDriverModbusRegisterEditor>>;

// The position text under which a Modbus TCP driver of the fire-alarm family is created and saved.
inline constexpr char kDezedoPosition[] = "dezedo";

// Adds a Modbus driver (type Modbus or Modbus_RTU) with position to folder, as the project tree's
// add command does: the driver, then as its first children a failure and an error element, all
// new and with their default names. The folder owns the three; the driver is returned. Null, and
// nothing added, for any other type.
ZMCoreBaseElement* AddModbusDriver(ZMCoreBaseElement* folder, ZMElementType type,
                                   const QString& position = QString());

// Instantiated once, in the Modbus elements' own file.
extern template class ZMCoreSettingsElement<ZMCoreDriverModbusTCPBase, ZMDriverModbusTCPSettings>;
extern template class ZMCoreSettingsElement<ZMCoreDriverModbusRTUBase, ZMDriverModbusRTUSettings>;

// The settings and their element operations, and at run time the driver base's answers from them.
using ZMCoreDriverModbusTCPElementBase =
    ZMCoreExternalDataDriverElement<ZMCoreDriverModbusTCPBase, ZMDriverModbusTCPSettings>;

class ZMCoreDriverModbusTCPElement : public ZMCoreDriverModbusTCPElementBase
{
public:
    // A driver with its id and name: read from the project file, or new, named and numbered by
    // the element factory (GetNewTreeNodeElement).
    ZMCoreDriverModbusTCPElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                 QString name, int subtype = -1,
                                 const QString& position = QString());
    ~ZMCoreDriverModbusTCPElement() override;

    // The whole settings, changed in place by the editor page.
    ZMDriverModbusTCPSettings& GetSettings() { return DriverSettings(); }
    const ZMDriverModbusTCPSettings& GetSettings() const { return DriverSettings(); }

#if defined(ZM_RTM)
protected:
    // --- Run time.
    ZMDriverInterpreterKind OwnInterpreterKind() const override
    {
        return ZMDriverInterpreterKind::ModbusTCP;
    }
#endif
};

// The Modbus TCP driver of a fire-alarm control panel: the same element under a class of its own.
class ZMCoreDriver_DezedoA_ModbusTCPElement : public ZMCoreDriverModbusTCPElement
{
public:
    using ZMCoreDriverModbusTCPElement::ZMCoreDriverModbusTCPElement;
    ~ZMCoreDriver_DezedoA_ModbusTCPElement() override;
};

// The settings and their element operations, and at run time the driver base's answers from them.
using ZMCoreDriverModbusRTUElementBase =
    ZMCoreExternalDataDriverElement<ZMCoreDriverModbusRTUBase, ZMDriverModbusRTUSettings>;

class ZMCoreDriverModbusRTUElement : public ZMCoreDriverModbusRTUElementBase
{
public:
    ZMCoreDriverModbusRTUElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                 QString name, int subtype = -1,
                                 const QString& position = QString());
    ~ZMCoreDriverModbusRTUElement() override;

    ZMDriverModbusRTUSettings& GetSettings() { return DriverSettings(); }
    const ZMDriverModbusRTUSettings& GetSettings() const { return DriverSettings(); }

#if defined(ZM_RTM)
protected:
    // --- Run time.
    ZMDriverInterpreterKind OwnInterpreterKind() const override
    {
        return ZMDriverInterpreterKind::ModbusRTU;
    }
#endif
};

// Instantiated once, in the Modbus elements' own file.
extern template class ZMCoreLinkEndElement<ZMCoreDriverModbusErrorBase,
                                           ZMDriverModbusErrorSettings>;
extern template class ZMCoreLinkEndElement<ZMCoreDriverModbusRegisterBase,
                                           ZMDriverModbusRegisterSettings>;

// A status variable of a Modbus driver; its kinds below only choose the parameter.
class ZMCoreDriverModbusErrorElement
    : public ZMCoreLinkEndElement<ZMCoreDriverModbusErrorBase, ZMDriverModbusErrorSettings>
{
public:
    // Parameter -1 (none) until a kind's constructor or Load sets it.
    ZMCoreDriverModbusErrorElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                   QString name, int subtype = -1,
                                   const QString& position = QString());
    ~ZMCoreDriverModbusErrorElement() override;

    // 0 failure, 1 error; any other value is kept and shows nothing in the runtime.
    int& Parameter() { return m_Settings.Parameter(); }

    // Always input and output, whatever the settings hold; also the link-end interface's.
    CZMDirection GetDirection() override;
    // Always LINT: the failure flag and the error code are whole numbers.
    CZMDataDimension GetDimension() override;

#if defined(ZM_RTM)
protected:
    // --- Run time (zm_core_driver_modbus_elements_rtm.cpp).
    // Stage 0: the value slot becomes the zero status (UINT 0 for the error, BOOL false for the
    // failure); the changed flag and the other slots stay.
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    // Stage 2: the driver's failure flag (parameter 0) or error code (parameter 1).
    void OnThreadRead(ZMMainThread* thread) override;
#endif
};

class ZMCoreDriverModbusErrorFailureElement : public ZMCoreDriverModbusErrorElement
{
public:
    ZMCoreDriverModbusErrorFailureElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                          QString name, int subtype = -1,
                                          const QString& position = QString());
};

class ZMCoreDriverModbusErrorErrorElement : public ZMCoreDriverModbusErrorElement
{
public:
    ZMCoreDriverModbusErrorErrorElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                        QString name, int subtype = -1,
                                        const QString& position = QString());
};

class ZMCoreDriverModbusRegisterElement final
    : public ZMCoreLinkEndElement<ZMCoreDriverModbusRegisterBase, ZMDriverModbusRegisterSettings>,
      public ZMCoreLinkEndFilterUse<ZMCoreDriverModbusRegisterElement>,
      public ZMCoreLinkEndDriverTag<ZMCoreDriverModbusRegisterElement>
{
public:
    ZMCoreDriverModbusRegisterElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                      QString name, int subtype = -1,
                                      const QString& position = QString());
    ~ZMCoreDriverModbusRegisterElement() override;

    // The settings' direction, as stored; also the link-end interface's.
    CZMDirection GetDirection() override;
    // By format: 0 UINT, 1 UDINT, any other LREAL.
    CZMDataDimension GetDimension() override;

#if defined(ZM_RTM)
protected:
    // --- Run time (zm_core_driver_modbus_elements_rtm.cpp).
    // Stage 0: the default value into the value slot; pending for an output or input/output that
    // works at the start.
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    // Stages 2 and 9 through the driver above it; the interpreter tests the direction.
    void OnThreadRead(ZMMainThread* thread) override;
    void OnThreadWrite(ZMMainThread* thread) override;
#endif
};
