#pragma once

// The interpreter of a Modbus TCP driver: one plug-in object of libzm_modbus_clnt per driver and
// run, configured with the driver's settings and its registers, started for every driver.
// Path A also opens the screen of a fire-alarm symbol linked to the register when its state value
// changes into an alarm state. See ZMValuePathDriverInterpetator for the value paths.
//
// Ownership: the plug-in object is destroyed through its destroy() in the destructor.
// Operator: the plug-in's texts for the event log (those that begin with a category, see
// zm_driver_modbus_tcp_interface.h) go to it with the driver's name as sender, those of a
// connection naming it for the status bar ("connection 1"); its trace texts are dropped.
//
// Thread: the worker thread; the plug-in's texts reach onMessage from its threads too.

#include "zm_common/plugins/zm_driver_modbus_tcp_interface.h"
#include "zm_rtm/drivers/zm_value_path_driver_interpetator.h"

class ZMModbusTCPDriverInterpetator : public ZMValuePathDriverInterpetator,
                                      public zmmodbusclnt::CallbackData
{
public:
    using ZMValuePathDriverInterpetator::ZMValuePathDriverInterpetator;
    ~ZMModbusTCPDriverInterpetator() override;

    bool Init(ZMCoreBaseElement* element, Zm::int32_t count, Zm::int32_t index) override;
    void Start(Zm::int32_t count, Zm::int32_t index) override;
    void Stop(Zm::int32_t count, Zm::int32_t index) override;
    void GetError(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, QString& filterParams,
                  Zm::int32_t& filterUsage, long& messageLogIndex, Zm::bool_t& manualControl,
                  QString& tagName, Zm::int32_t& errorKind) override;
    void onMessage(std::string text) override;

    // The configuration text of a Modbus TCP driver element.
    static std::string Configuration(ZMCoreBaseElement* driver);
    // Whether a fire-alarm detector's state value counts as an alarm state.
    static bool IsAlarmState(double value);

protected:
    bool acceptsTag(ZMCoreBaseElement* tag) const override;
    PathSteps pathSteps() const override;
    bool deviceRead(ZMCoreBaseElement* tag, const QString& name, double& value) override;
    bool deviceWrite(ZMCoreBaseElement* tag, const QString& name, double value) override;
    bool deviceWriteRefused(ZMCoreBaseElement* tag, const QString& name, double value) override;
    bool deviceWriteUnconfirmed(ZMCoreBaseElement* tag, const QString& name, double value,
                                QString& why) override;
    bool deviceStatus(const QString& name, int kind, double& value) override;
    void afterStoreInA(ZMCoreBaseElement* tag, double value) override;
    qint64 freshnessBoundMs() const override { return m_freshnessBoundMs; }
    bool deviceAnswerStamp(ZMCoreBaseElement* tag, quint64& stamp) override;
    bool deviceAnswering() override;

private:
    zmmodbusclnt::IZMModbusClnt* m_iModbusClnt = nullptr;
    QString m_sender; // the driver's name; set in Init, before the plug-in's threads run
    qint64 m_freshnessBoundMs = 0; // from the driver's poll cycle, time-out and retries
};
