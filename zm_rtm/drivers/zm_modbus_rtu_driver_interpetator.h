#pragma once

// The interpreter of a Modbus RTU driver: one plug-in object of libzm_modbus_rtu_clnt per driver
// and run, all attached to the plug-in's one engine. The engine is started once, by the last
// driver that uses it (count equal to index), after every such driver handed its configuration,
// and stopped once, by the first (index 1). count and index number only the RTU drivers that use
// the engine (ZMCoreDriverBaseElement::StageNumbers): a driver that takes external data never
// gets here. See ZMValuePathDriverInterpetator for the value paths.
//
// The plug-in's messages (a port does not open or is lost, is open again; its device stopped
// answering on a port, answers again; its configuration is refused) go to the event log with the
// category the plug-in names and the driver's name as sender, and to standard error; those of a
// port's presence ("serial port <name>"), of the device's answering on a port ("port <name>") or
// of a line's fit ("line <name>") name that connection for the status bar. What a trouble does
// while its end waits for the hold ("notice": it answers again since a time, it failed again)
// only replaces the text of that connection's open notice: no record, no line of standard error.
//
// Ownership: the plug-in object is destroyed through its destroy() in the destructor.
// Thread: the worker thread; onMessage from the plug-in's port threads (it reads only what Init
// set before the run started).

#include "zm_common/plugins/zm_driver_modbus_rtu_interface.h"
#include "zm_rtm/drivers/zm_value_path_driver_interpetator.h"

class ZMModbusRTUDriverInterpetator : public ZMValuePathDriverInterpetator,
                                      public zmmodbusrtuclnt::CallbackData
{
public:
    using ZMValuePathDriverInterpetator::ZMValuePathDriverInterpetator;
    ~ZMModbusRTUDriverInterpetator() override;

    bool Init(ZMCoreBaseElement* element, Zm::int32_t count, Zm::int32_t index) override;
    void Start(Zm::int32_t count, Zm::int32_t index) override;
    void Stop(Zm::int32_t count, Zm::int32_t index) override;
    void GetError(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, QString& filterParams,
                  Zm::int32_t& filterUsage, long& messageLogIndex, Zm::bool_t& manualControl,
                  QString& tagName, Zm::int32_t& errorKind) override;

    void onMessage(std::string category, std::string text) override;

    // The configuration text of a Modbus RTU driver element.
    static std::string Configuration(ZMCoreBaseElement* driver);

protected:
    bool acceptsTag(ZMCoreBaseElement* tag) const override;
    PathSteps pathSteps() const override;
    bool deviceRead(ZMCoreBaseElement* tag, const QString& name, double& value) override;
    bool deviceWrite(ZMCoreBaseElement* tag, const QString& name, double value) override;
    bool deviceWriteRefused(ZMCoreBaseElement* tag, const QString& name, double value) override;
    bool deviceWriteUnconfirmed(ZMCoreBaseElement* tag, const QString& name, double value,
                                QString& why) override;
    bool deviceStatus(const QString& name, int kind, double& value) override;
    qint64 freshnessBoundMs() const override { return m_freshnessBoundMs; }
    bool deviceAnswerStamp(ZMCoreBaseElement* tag, quint64& stamp) override;
    bool deviceAnswering() override;

private:
    zmmodbusrtuclnt::ZM_IO addressOf(ZMCoreBaseElement* tag) const;

    zmmodbusrtuclnt::IZMModbusRTUClnt* m_iModbusClnt = nullptr;
    // The driver's own address fields, taken at Init.
    std::uint16_t m_uDevice = 0;
    std::uint16_t m_uPermutation = 0;
    std::uint16_t m_uPermutationFloat = 0;
    std::string m_sComPort1;
    std::string m_sComPort2;
    QString m_driverName;          // the sender of the plug-in's messages
    qint64 m_freshnessBoundMs = 0; // from the driver's poll cycle, time-out and retries
};
