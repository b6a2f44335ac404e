#pragma once

// The runtime object that binds one driver element of a running project to the plug-in library
// loaded for it and moves values between the driver's tags and the plug-in. Each plug-in family
// has one subclass (zm_rtm/drivers/); the driver element creates it in stage 0 through
// ZMDriverInterpreterFactory, calls Init and Start, calls PrepareReads in stage 2 before its tags
// call Read, Write and GetError in stages 2 and 9, calls Stop in stage 11 and then drops it.
//
// Ownership: the library handle belongs to the driver element that loaded it; an interpreter
// never closes it. An interpreter owns the plug-in object it creates and releases it through the
// plug-in interface's own destroy operation in its destructor.
// Thread: the worker thread only, with the project mutex and the calling tag element's mutex
// held.
// Errors: plug-in failures are not errors: a false read leaves the tag unchanged, a false write
// keeps the tag pending. A library that cannot be bound (missing entry point, no object) leaves
// the interpreter unbound: every later call does nothing, and Init returns false with the reason
// in LastError().

#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_types.h"

#include <QString>

class ZMCoreBaseElement;
class ZMProcessingDataSettings;

class ZMBaseDriverInterpetator
{
public:
    explicit ZMBaseDriverInterpetator(void* hModuleDll) : m_hModuleDll(hModuleDll)
    {
        ZM_ASSERT(hModuleDll);
    }
    virtual ~ZMBaseDriverInterpetator() = default;

    ZMBaseDriverInterpetator(const ZMBaseDriverInterpetator&) = delete;
    ZMBaseDriverInterpetator& operator=(const ZMBaseDriverInterpetator&) = delete;

    // Binds the plug-in for the driver element and hands it its configuration. count is the
    // number of drivers of the element's type that use this kind of interpreter, index this
    // driver's 1-based position among them. False when the library could not be bound.
    virtual bool Init(ZMCoreBaseElement*, Zm::int32_t, Zm::int32_t) { return true; }
    virtual void Start(Zm::int32_t, Zm::int32_t) {}
    virtual void Stop(Zm::int32_t, Zm::int32_t) {}
    // Stage 2, called by the driver element before its tags read: an interpreter that asks the
    // plug-in for all of its tags' values at once does it here, for the reads that follow.
    virtual void PrepareReads(ZMCoreBaseElement*) {}
    // The workstation's R5 server before stage 2 of every cycle: the cycle's values are judged
    // from now on.
    virtual void CycleBegan() {}
    // The workstation's R5 server after stage 10 of every cycle: the cycle's values are settled.
    virtual void CycleEnded() {}
    // driver, tag, filter parameter text, filter use, message dictionary id, manual control, tag
    // name, the tag's processing settings (none for generators).
    virtual void Read(ZMCoreBaseElement*, ZMCoreBaseElement*, QString&, Zm::int32_t&, long&,
                      Zm::bool_t&, QString&, ZMProcessingDataSettings*)
    {
    }
    virtual void Write(ZMCoreBaseElement*, ZMCoreBaseElement*, QString&, Zm::int32_t&, long&,
                       Zm::bool_t&, QString&, ZMProcessingDataSettings*)
    {
    }
    // As Read, with the status kind (0 failure, 1 error) in place of the processing settings.
    virtual void GetError(ZMCoreBaseElement*, ZMCoreBaseElement*, QString&, Zm::int32_t&, long&,
                          Zm::bool_t&, QString&, Zm::int32_t&)
    {
    }

    const QString& LastError() const { return m_sLastError; }
    // Whether the operator was already told of the failure, so that the driver element's
    // report of the driver left out does not tell it a second time.
    bool FailureTold() const { return m_bFailureTold; }

protected:
    // Records why the binding failed (told: the interpreter has written its own record of it);
    // returns false for the caller's return statement.
    bool bindingFailed(const QString& reason, bool told = false)
    {
        m_sLastError = reason;
        m_bFailureTold = told;
        return false;
    }

    void* m_hModuleDll;

private:
    QString m_sLastError;
    bool m_bFailureTold = false;
};
