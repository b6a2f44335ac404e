#pragma once

// The runtime bases of the data-source elements: drivers (read/write, Modbus TCP and RTU,
// database connections, generators), and what their tags share.
//
// ZMCoreDriverBaseElement is a library element (ZMCoreLibraryElement): it keeps the plug-in
// library handle the project core loaded for it (ZMCore::LoadDriverLibraries) and, for one run,
// its interpreter, which it makes with that handle. Its tags call Read, Write and GetError in
// stages 2 and 9, which hand the driver element and the tag's arguments on to the interpreter.
// Interpreters live above the project core (zm_rtm/drivers/); a driver element makes one by kind
// through ZMDriverInterpreterFactory, where the runtime's driver library registers its classes.
//
// ZMCoreManualControl is the manual-control switch of tags and status variables: while it is on
// the device is neither read nor written and the tag's test slot stands in for the device value.
//
// Ownership: the library handle is not owned (the project core closes it); the interpreter is
// shared with nobody but kept through a shared pointer, and dropping it destroys the plug-in
// object.
// Thread: the stage handlers run on the worker thread with the element's mutex held; the
// manual-control switch is also set from the GUI thread (an atomic flag).
// Errors: a driver whose interpreter could not be made or bound is left out of the run: its tags
// find no interpreter and do nothing; the reason is logged once as a warning.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_library_element.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <utility>
#include <vector>

class ZMBaseDriverInterpetator;
class ZMExternalDataSettings;
class ZMProcessingDataSettings;

// The interpreter classes a driver element can ask for.
enum class ZMDriverInterpreterKind
{
    ReadWrite,
    ModbusTCP,
    ModbusRTU,
    Net, // values from another runtime station over R5
    Generator,
    Database
};

// Creators of interpreters by kind. A registration replaces the creator of its kind while it
// lives and puts back the one before when it goes, so a test can stand in for a class.
class ZMDriverInterpreterFactory
{
public:
    using Creator = std::function<std::shared_ptr<ZMBaseDriverInterpetator>(void* hModuleDll)>;

    class Registration
    {
    public:
        Registration(ZMDriverInterpreterKind kind, Creator creator);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        ZMDriverInterpreterKind m_eKind;
        Creator m_Previous;
    };

    // Null when no creator is registered for the kind.
    static std::shared_ptr<ZMBaseDriverInterpetator> Create(ZMDriverInterpreterKind kind,
                                                            void* hModuleDll);

    // Who hears of a driver left out of a run (no interpreter for its kind, or a library that
    // cannot be bound: a missing entry point, no object), with the driver's name and a text
    // for the operator. Called on the worker thread in stage 0; must not throw. Standard error
    // hears of it whatever is installed; the runtime installs the event log and the status bar
    // (zm_rtm/drivers/zm_driver_interpreters_registration.cpp). Returns the reporter before.
    using LeftOutReporter = std::function<void(const QString& driver, const QString& text)>;
    static LeftOutReporter SetLeftOutReporter(LeftOutReporter reporter);
};

class ZMCoreDriverBaseElement : public ZMCoreBaseElement, public ZMCoreLibraryElement
{
public:
    using ZMCoreBaseElement::ZMCoreBaseElement;
    ~ZMCoreDriverBaseElement() override;

    // The external-data part of the driver's settings; null for drivers without one (generators,
    // database connections).
    virtual ZMExternalDataSettings* GetExternalSettings() = 0;
    // The interpreter of the present run; null outside a run or when it could not be bound.
    ZMBaseDriverInterpetator* Interpreter() const { return m_driverInterpetator.get(); }
    ZMCoreDriverBaseElement* AsDriver() override { return this; }

    // Whether the device behind the driver answers on some connection, as the interpreter last
    // told (it tells while it writes a tag that is only written, which no read vouches for);
    // Unknown from the start and the end of each run until it tells. Any thread.
    enum class DeviceAnswers
    {
        Unknown,
        No,
        Yes
    };
    DeviceAnswers DeviceAnswersNow() const { return m_eDeviceAnswers.load(); }
    void SetDeviceAnswers(bool answers)
    {
        m_eDeviceAnswers = answers ? DeviceAnswers::Yes : DeviceAnswers::No;
    }

    // --- Forwarded to the interpreter, with this driver element first; nothing without one.
    void Read(ZMCoreBaseElement* tag, QString& filterParams, int& filterUsage,
              long& messageLogIndex, bool& manualControl, QString& tagName,
              ZMProcessingDataSettings* processing);
    void Write(ZMCoreBaseElement* tag, QString& filterParams, int& filterUsage,
               long& messageLogIndex, bool& manualControl, QString& tagName,
               ZMProcessingDataSettings* processing);
    void GetError(ZMCoreBaseElement* tag, QString& filterParams, int& filterUsage,
                  long& messageLogIndex, bool& manualControl, QString& tagName, int& errorKind);

    // The count and 1-based index each driver of a drivers list gets in stages 0 and 11: drivers
    // are numbered among those of the same element type that use the same interpreter kind, so
    // a driver that takes external data does not count for the drivers that share a plug-in
    // engine. Elements that are no drivers get (-1, -1). Aligned with the list.
    static std::vector<std::pair<int, int>> StageNumbers(const ChildElements_sp_t& drivers);

protected:
    // The interpreter kind of the driver's own plug-in; Net instead while external data is on.
    virtual ZMDriverInterpreterKind OwnInterpreterKind() const = 0;
    ZMDriverInterpreterKind InterpreterKind();

    // Stage 0 of every driver: marks the tags below it unreliable (nothing delivered yet, also
    // for a driver left out of the run), makes the interpreter of InterpreterKind(), Init, then
    // Start.
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    // Stage 11: Stop, then the interpreter goes (and with it the plug-in object); the tags are
    // unreliable again, since nothing reads them until the next run.
    void OnThreadStop(ZMMainThread* thread, int count, int index) override;
    // Stage 2, before the tags: the interpreter's PrepareReads. Drivers with a read stage of
    // their own (generators, databases) read no tags through it and replace this.
    void OnThreadRead(ZMMainThread* thread) override;

private:
    std::shared_ptr<ZMBaseDriverInterpetator> m_driverInterpetator;
    std::atomic<DeviceAnswers> m_eDeviceAnswers{DeviceAnswers::Unknown};
};

// A driver that is a value too (the generators): the driver base with the three value slots,
// the value lock and the changed flag of a value-holding element. The test slot is not offered:
// getTestData leaves the caller's value alone and setTestData does nothing.
class ZMCoreDatableDriverElement : public ZMValueSlotsElement<ZMCoreDriverBaseElement>
{
public:
    using ZMValueSlotsElement::ZMValueSlotsElement;

    void getTestData(CZMData&) override {}
    void setTestData(const CZMData&) override {}

protected:
    // The value lock and the value slot for a stage handler that sets them up together.
    std::shared_mutex& ValueLock() { return m_Slots.lock(); }
    CZMData& ValueSlotLocked() { return m_Slots.valueLocked(); }
};

// The manual-control switch of a tag or status variable, atomic (not under the value lock), off
// at construction. The debug windows set it; the cycle never clears it.
class ZMCoreManualControl
{
public:
    bool ManualControl() const { return m_bManualControl.load(); }
    void setManualControl(bool on) { m_bManualControl.store(on); }

protected:
    ~ZMCoreManualControl() = default;

private:
    std::atomic<bool> m_bManualControl{false};
};

// A tag or status variable base with the manual-control switch added.
template <class Base> class ZMCoreManuallyControlled : public Base, public ZMCoreManualControl
{
public:
    using Base::Base;

    ZMCoreManualControl* AsManualControl() override { return this; }
};

// The parent of a tag as the driver element its read and write handlers need; null (and a
// warning naming the tag, once per element) when the tag sits elsewhere or inside a driver of
// another kind (zm_core_element_placement.h), so it is left out: neither read nor written.
ZMCoreDriverBaseElement* ZMTagDriverParent(ZMCoreBaseElement* tag);

// Hands a tag to its driver's Read (write false) or Write (write true) with the arguments its
// settings give: filter parameters, filter use, message dictionary, manual control, name, and the
// settings as processing settings.
template <class Tag>
void ZMForwardTagToDriver(Tag& tag, ZMCoreDriverBaseElement& driver, bool write)
{
    auto& settings = tag.GetSettings();
    QString params = settings.FilterParams();
    int usage = settings.FilterUsage();
    long messageLog = settings.MessageLogIndex();
    bool manual = tag.ManualControl();
    QString name = tag.GetName();
    if (write)
        driver.Write(&tag, params, usage, messageLog, manual, name, &settings);
    else
        driver.Read(&tag, params, usage, messageLog, manual, name, &settings);
}

// Stage 0 of a tag: the default value into the value slot (not forced; marked changed when
// markStore), also into the output slot when intoOutput, then the changed flag set exactly when
// pending.
void ZMStartTagValue(ZMCoreDatableElement& tag, const QString& defaultValue, int format,
                     bool markStore, bool pending, bool intoOutput = false);

// The value a tag of the given format starts from: its default value text read as a number
// ("." decimal; 0 when it is no number) in UINT for format 0, UDINT for 1, LREAL for 2 and any
// other format (a stored one past the list is analog); integers truncated toward zero.
CZMData ZMTagStartValue(const QString& defaultValue, int format);
