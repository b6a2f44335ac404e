#pragma once

// The interpreter of a signal generator: one object of the generator plug-in per generator
// element and run, configured once with the generator's parameters, read in every read stage
// for the value at the stage time. Each value the plug-in gives passes the limit check of a
// tag (ZMValuePathDriverInterpetator::LimitCheck) before it is stored, so the generator's limits
// fire, with its hysteresis, as a tag's. No direction, manual control, filter, value messages or
// archive: a generator has no device and offers no archive switch.
//
// The generator element and its name, also in UTF-8, are taken at Init: a run's reads convert
// nothing and ask no element what it is (the runtime renames nothing while a run goes, and the next
// run makes a new interpreter).
//
// A generator whose settings the plug-in refuses is left out of the run with the plug-in's reason
// (its last text at Init) and its value is unreliable: it was never generated.
//
// Ownership: the plug-in object is destroyed through its destroy() in the destructor.
// Thread: the worker thread; Init and Start run while the generator holds its value lock for
// writing, so they take no value lock.

#include "zm_common/plugins/zm_driver_generator_interface.h"
#include "core/base/zm_base_driver_interpetator.h"

#include <QString>

#include <string>

class ZMCoreGeneratorElement;

class ZMGeneratorDriverInterpetator : public ZMBaseDriverInterpetator,
                                      public zmgenerators::CallbackData
{
public:
    using ZMBaseDriverInterpetator::ZMBaseDriverInterpetator;
    ~ZMGeneratorDriverInterpetator() override;

    bool Init(ZMCoreBaseElement* element, Zm::int32_t count, Zm::int32_t index) override;
    void Start(Zm::int32_t count, Zm::int32_t index) override;
    void Stop(Zm::int32_t count, Zm::int32_t index) override;
    // driver and tag are the generator itself; the other arguments are not used.
    void Read(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, QString& filterParams,
              Zm::int32_t& filterUsage, long& messageLogIndex, Zm::bool_t& manualControl,
              QString& tagName, ZMProcessingDataSettings* processing) override;
    void onMessage(std::string text) override;

    // The configuration text of a generator element.
    static std::string Configuration(ZMCoreBaseElement* generator);

private:
    zmgenerators::IZMGenerators* m_iGenerator = nullptr;
    ZMCoreGeneratorElement* m_pGenerator = nullptr;
    QString m_Name;
    std::string m_sName;
    std::string m_sLastMessage; // the plug-in's last text at Init
};
