#pragma once

// The interpreter of a read/write library driver: binds the library's four plain entry points
// Open, Close, Read and Write, calls Open at start and Close at stop, and moves the values of the
// driver's read/write tags through Read and Write. No configuration text. See
// ZMValuePathDriverInterpetator for the value paths.
//
// Ownership: nothing of the library is owned; the handle stays with the driver element.
// Thread: the worker thread.
// Errors: a library that lacks one of the four entry points is not bound (Init returns false),
// so none of them is ever called. A tag whose Read failed keeps its value and is unreliable
// until a Read succeeds (the value path's rule).

#include "zm_common/plugins/zm_driver_rw_interface.h"
#include "zm_rtm/drivers/zm_value_path_driver_interpetator.h"

class ZMRWDriverInterpetator : public ZMValuePathDriverInterpetator
{
public:
    using ZMValuePathDriverInterpetator::ZMValuePathDriverInterpetator;

    bool Init(ZMCoreBaseElement* element, Zm::int32_t count, Zm::int32_t index) override;
    void Start(Zm::int32_t count, Zm::int32_t index) override;
    void Stop(Zm::int32_t count, Zm::int32_t index) override;
    // The filter use comes from the tag's own settings, whatever the argument says.
    void Read(ZMCoreBaseElement* driver, ZMCoreBaseElement* tag, QString& filterParams,
              Zm::int32_t& filterUsage, long& messageLogIndex, Zm::bool_t& manualControl,
              QString& tagName, ZMProcessingDataSettings* processing) override;

protected:
    bool acceptsTag(ZMCoreBaseElement* tag) const override;
    PathSteps pathSteps() const override;
    bool deviceRead(ZMCoreBaseElement* tag, const QString& name, double& value) override;
    bool deviceWrite(ZMCoreBaseElement* tag, const QString& name, double value) override;

private:
    ZMRWOpen* m_pOpen = nullptr;
    ZMRWClose* m_pClose = nullptr;
    ZMRWRead* m_pRead = nullptr;
    ZMRWWrite* m_pWrite = nullptr;
};
