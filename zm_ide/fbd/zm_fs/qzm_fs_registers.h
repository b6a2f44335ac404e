#pragma once

// The live register of an FBD diagram: one variable cell, bound to a project variable, a
// read/write driver tag, or a constant. It wraps one copy of its stored record and adds the
// current value the simulation computes, whether that value changed, and the debug panel's
// forced value with the state saved before the first one.
//
// Ownership: the diagram's register list owns its registers; pins that link to one do not.
// Thread: the FBD debug thread computes values while the GUI thread draws and forces them; one
// readers-writer lock guards the record, the values and the flags (getters shared, setters
// exclusive). Data() and GetRegisterData() hand out the value itself for callers on the owning
// thread. Errors: programming errors only (asserted), as each operation says.

#include "core/settings/qzm_fs_settings.h"
#include "zm_ide/fbd/zm_fs/qzm_fs_debug_elementsholder.h"

#include <shared_mutex>

class CZMRegister : public IZMDebugElement
{
public:
    explicit CZMRegister(const Zm::CZMRegisterSettings& record);
    virtual ~CZMRegister() = default;
    CZMRegister(const CZMRegister&) = delete;
    CZMRegister& operator=(const CZMRegister&) = delete;

    void GetRegisterSettings(Zm::CZMRegisterSettings& out) const;
    void SetRegisterSettings(const Zm::CZMRegisterSettings& record);
    // The flags bits set in mask keep their old values.
    void SetRegisterSettings(const Zm::CZMRegisterSettings& record, Zm::uint32_t mask);
    Zm::uint32_t GetFlags() const;
    bool IsOff() const;
    bool SetOff(bool off);
    // A register is never disabled; pins still ask, as they ask blocks.
    bool IsDisabled() const { return false; }
    bool IsConstant() const;
    CZMLinkType GetRegisterLinkType() const;
    CZMDirection GetRegisterDirection() const;
    CZMDataType GetRegisterDataType() const;
    CZMDataDimension GetRegisterDimension() const;
    std::string GetTitle() const;

    CZMData* Data() { return &m_Value; }
    CZMData* GetRegisterData() { return &m_Value; }
    void GetSafeRegisterData(CZMData& out) const;
    void GetSafeRegisterConstant(CZMData& out) const;
    // Makes the register a constant holding value.
    bool SetConstant(const CZMData& value);
    // Only for a constant register (asserted).
    bool GetConstant(CZMData& out) const;
    // A constant register becomes a driver tag again (an array constant is zeroed); false for
    // any other register.
    bool DeleteConstant();

    // Stores a computed value: type zmdtValue converts into the register's dimension and marks
    // it changed only when the value differs; zmdtArray copies. Nothing in debug mode. Returns 0.
    Zm::uint32_t SetRegisterDataByDimension(const CZMData& source, CZMDataType type);
    // Outside debug mode sets the changed flag; returns whether the register is in debug mode.
    bool SetRegisterDataChanged(bool changed);
    bool IsRegisterDataChanged() const;

    // Forces a value from the debug panel: a constant takes it into its constant, a driver tag
    // into its value, a global variable nowhere; the register joins the debug elements holder.
    Zm::uint32_t SetDebugDataDirectToRegister(const CZMData* source, CZMDataType type,
                                              CZMDataDimension dimension);
    bool IsDebugMode() override;
    void SetDebugMode(bool on) override;
    // Brings back the record and value saved at the first forced value; true when it was forced.
    bool ResetDebugMode() override;

private:
    mutable std::shared_mutex m_Lock;
    Zm::CZMRegisterSettings m_Record;
    CZMData m_Value;
    bool m_DebugMode = false;
    bool m_DataChanged = false;
    CZMData m_SavedValue;
    Zm::CZMRegisterSettings m_SavedRecord;
};
