#pragma once

// The bindings of a running program to its interpreter library: ZMProgramSTInterpetator for the
// ST interpreter plug-in (libzm_st_intrpr), ZMProgramFBDInterpetator for the FBD interpreter
// library (libzm_fbd_intrpr). A program element makes one wrapper per run of the cycle (stage 0)
// with the handle of the library the project core loaded; Init obtains one interpreter object
// from the library's "Create", the wrapper hands it the program (the ST code text, or the host
// through which the FBD library reads the diagram), runs it on request and destroys it with
// itself (stage 11).
//
// Ownership: the library handle stays with the program element's loading (never closed here);
// the interpreter object belongs to the library and is released only through its Destroy(),
// once, by the wrapper's destructor. The program element holds the wrapper by shared pointer.
// Thread: Init, InitInterpretator and the destructor run on the worker thread in stages 0 and
// 11; Execute under the program's mutex on the worker thread or, for a call, the GUI thread.
// Errors: Init returns false, with the reason in Error(), when the library has no "Create" or
// "Create" gives no object; without an object InitInterpretator and Execute do nothing and
// return 0. The interpreters' result codes are passed on unchanged.

#include "zm_common/values/zm_types.h"

#include <QString>

#include <string>

class ZMCoreBaseElement;

namespace zm_st_interpretator {
class IZMExecuteInterface;
class IZMSTInterpretator;
} // namespace zm_st_interpretator
namespace zm_fbd_interpretator {
class IZMExecuteInterface;
class IZMFBDInterpretator;
} // namespace zm_fbd_interpretator

// What the two wrappers share: the handle, the object made by "Create" and its release.
template <class Interpreter> class ZMProgramInterpetator
{
public:
    explicit ZMProgramInterpetator(void* library) : m_hModuleDll(library) {}
    virtual ~ZMProgramInterpetator();
    ZMProgramInterpetator(const ZMProgramInterpetator&) = delete;
    ZMProgramInterpetator& operator=(const ZMProgramInterpetator&) = delete;

    // Looks "Create" up in the library and keeps the object it returns for the empty text.
    bool Init(ZMCoreBaseElement* element);
    const QString& Error() const { return m_sError; }

protected:
    void* m_hModuleDll;
    Interpreter* m_pInterpretator = nullptr;

private:
    QString m_sError;
};

class ZMProgramSTInterpetator
    : public ZMProgramInterpetator<zm_st_interpretator::IZMSTInterpretator>
{
public:
    using ZMProgramInterpetator::ZMProgramInterpetator;

    // The code text in the local 8-bit encoding.
    Zm::uint32_t InitInterpretator(const QString& code);
    Zm::uint32_t Execute(zm_st_interpretator::IZMExecuteInterface* host);
    // The loop passes and calls each later run may take, through the library's "SetRunBudget";
    // false, nothing changed, for a library without it or without an object.
    bool SetRunBudget(Zm::uint32_t budget);
    // The table of source places of the code loaded last, through the library's
    // "SetCodePlaces"; false, nothing given, for a library without it or without an object.
    bool SetCodePlaces(const QString& places);
    // The source line and column the last run failed at, through the library's "FaultPlace";
    // false for a library without it, a run that failed at no instruction or code without its
    // table of places.
    bool FaultPlace(Zm::uint32_t& line, Zm::uint32_t& column) const;
};

class ZMProgramFBDInterpetator
    : public ZMProgramInterpetator<zm_fbd_interpretator::IZMFBDInterpretator>
{
public:
    using ZMProgramInterpetator::ZMProgramInterpetator;

    Zm::uint32_t InitInterpretator(zm_fbd_interpretator::IZMExecuteInterface* host);
    Zm::uint32_t Execute(zm_fbd_interpretator::IZMExecuteInterface* host);
};

extern template class ZMProgramInterpetator<zm_st_interpretator::IZMSTInterpretator>;
extern template class ZMProgramInterpetator<zm_fbd_interpretator::IZMFBDInterpretator>;
