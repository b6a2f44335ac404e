/*
 * Looks up a library's entry points by name with dlsym and forwards a program's calls to the
 * interpreter object that "Create" returns. Init has to succeed first, because the other methods
 * work on the object it stores and do nothing while that pointer is null. "Create" is required,
 * whereas the ST extras are optional and report false when the library lacks them.
 */
#include "core/base/zm_program_interpetators.h"

#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "zm_common/plugins/zm_st_interpreter_interface.h"
#include "zm_common/process/zm_assert.h"

#include <dlfcn.h>

namespace {

// The primary template has no body, so an interpreter type without its own specialization fails to
// compile instead of calling "Create" through a wrong signature.
template <class Interpreter> struct CreateOf;
template <> struct CreateOf<zm_st_interpretator::IZMSTInterpretator>
{
    using Function = zm_st_interpretator::CreateFunction;
};
template <> struct CreateOf<zm_fbd_interpretator::IZMFBDInterpretator>
{
    using Function = zm_fbd_interpretator::CreateFunction;
};

} // namespace

template <class Interpreter> ZMProgramInterpetator<Interpreter>::~ZMProgramInterpetator()
{
    // Null after a failed Init or none at all. Destroy runs code inside the library, so the
    // library must still be loaded here.
    if (m_pInterpretator)
        m_pInterpretator->Destroy();
}

template <class Interpreter> bool ZMProgramInterpetator<Interpreter>::Init(ZMCoreBaseElement*)
{
    ZM_ASSERT(m_hModuleDll != nullptr);
    ZM_ASSERT(m_pInterpretator == nullptr);
    dlerror();
    void* entry = dlsym(m_hModuleDll, "Create");
    if (!entry) {
        m_sError = QStringLiteral("the library has no entry point \"Create\".");
        return false;
    }
    std::string unused;
    m_pInterpretator = reinterpret_cast<typename CreateOf<Interpreter>::Function>(entry)(&unused);
    if (!m_pInterpretator) {
        m_sError = QStringLiteral("the library's \"Create\" gave no interpreter.");
        return false;
    }
    return true;
}

// The member bodies are visible only in this source file and the header declares these
// instantiations extern, so a further interpreter type needs its own line here.
template class ZMProgramInterpetator<zm_st_interpretator::IZMSTInterpretator>;
template class ZMProgramInterpetator<zm_fbd_interpretator::IZMFBDInterpretator>;

Zm::uint32_t ZMProgramSTInterpetator::InitInterpretator(const QString& code)
{
    if (!m_pInterpretator)
        return 0;
    // The development environment stores the code as its compiler wrote it, in UTF-8; the
    // locale's 8 bits would turn its Cyrillic names into "?" under a C locale.
    const QByteArray text = code.toUtf8();
    return m_pInterpretator->InitInterpretator(std::string(text.constData(), text.size()));
}

Zm::uint32_t ZMProgramSTInterpetator::Execute(zm_st_interpretator::IZMExecuteInterface* host)
{
    return m_pInterpretator ? m_pInterpretator->Execute(host) : 0;
}

bool ZMProgramSTInterpetator::SetRunBudget(Zm::uint32_t budget)
{
    // The null check comes first, so no lookup is made without an object to pass to the function.
    void* entry = m_pInterpretator ? dlsym(m_hModuleDll, "SetRunBudget") : nullptr;
    if (!entry)
        return false;
    reinterpret_cast<zm_st_interpretator::SetRunBudgetFunction>(entry)(m_pInterpretator, budget);
    return true;
}

bool ZMProgramSTInterpetator::SetCodePlaces(const QString& places)
{
    void* entry = m_pInterpretator ? dlsym(m_hModuleDll, "SetCodePlaces") : nullptr;
    if (!entry)
        return false;
    const QByteArray text = places.toUtf8();
    // The length counts UTF-8 bytes, not characters: three Cyrillic letters give 6. The buffer is
    // a local that dies on return.
    reinterpret_cast<zm_st_interpretator::SetCodePlacesFunction>(entry)(
        m_pInterpretator, text.constData(), std::size_t(text.size()));
    return true;
}

bool ZMProgramSTInterpetator::FaultPlace(Zm::uint32_t& line, Zm::uint32_t& column) const
{
    void* entry = m_pInterpretator ? dlsym(m_hModuleDll, "FaultPlace") : nullptr;
    // On this path line and column keep the caller's values.
    if (!entry)
        return false;
    return reinterpret_cast<zm_st_interpretator::FaultPlaceFunction>(entry)(m_pInterpretator, &line,
                                                                            &column);
}

Zm::uint32_t
ZMProgramFBDInterpetator::InitInterpretator(zm_fbd_interpretator::IZMExecuteInterface* host)
{
    return m_pInterpretator ? m_pInterpretator->InitInterpretator(host) : 0;
}

Zm::uint32_t ZMProgramFBDInterpetator::Execute(zm_fbd_interpretator::IZMExecuteInterface* host)
{
    return m_pInterpretator ? m_pInterpretator->Execute(host) : 0;
}
