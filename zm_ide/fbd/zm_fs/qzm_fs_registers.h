#pragma once

// The live register of an FBD diagram: one variable cell, bound to a project variable, a
// read/write driver tag, or a constant. It wraps one copy of its stored record and adds the
// current value the simulation computes, whether that value changed, and the debug panel's
// forced value with the state saved before the first one.
//
// As a diagram element it also keeps its selection per diagram view (telling its list to recount
// the view's summary), its graphics items per view and the breakpoints that watch it.
//
// Ownership: the diagram's register list owns its registers (and the diagram host, as their Qt
// parent, the rest); pins that link to one do not, nor does it own its breakpoints.
// Thread: the FBD debug thread computes values while the GUI thread draws and forces them; one
// readers-writer lock guards the record, the values and the flags (getters shared, setters
// exclusive). Data() and GetRegisterData() hand out the value itself for callers on the owning
// thread. Errors: programming errors only (asserted), as each operation says.

#include "core/settings/qzm_fs_settings.h"
#include "zm_ide/fbd/zm_fs/qzm_fs_debug_elementsholder.h"
#include "zm_ide/fbd/zm_fs/qzm_fs_element_views.h"
#include "zm_ide/fbd/zm_fs/qzm_fs_interfaces.h"

#include <QMap>
#include <QObject>

#include <shared_mutex>
#include <vector>

class CZMBreakpoint;
class CZMRegistersList;

class CZMRegister : public QObject,
                    public IZMSelectInterface,
                    public IZMDiagramElement,
                    public IZMGraphicsElement,
                    public IZMDebugElement
{
public:
    // A register outside any diagram (the runtime's reader, tests).
    explicit CZMRegister(const Zm::CZMRegisterSettings& record);
    // parent is the diagram host, which deletes the register with itself.
    CZMRegister(QObject* parent, CZMRegistersList* list, const Zm::CZMRegisterSettings& record);
    ~CZMRegister() override = default;

    // --- Diagram element (qzm_fs_registers_element.cpp).
    void Release() override { delete this; }
    // A new register of the given record (not this one's) for the given owners.
    CZMRegister* Clone(QObject* parent, CZMRegistersList* list,
                       const Zm::CZMRegisterSettings& record);
    QObject* GetQParent() const override { return parent(); }
    QObject* GetDiagram() const { return parent(); }
    IZMDiagramElement* GetParentElementList() const override;
    CZMRegistersList* GetParentList() const { return m_pList; }
    // The position in the list; -1 when not in it (the list must be set).
    long GetIndex() const;
    // The same, kept in the cached index.
    long GetRegisterIndex();
    bool IsModified(bool reset) override;
    void SetModified() override;
    bool ResetModified() override;
    bool IsSelected(const QString& view) override { return m_Views.IsSelected(view); }
    // True when the selection changed; the list then recounts the view's summary.
    bool Select(const QString& view, bool selected) override;
    QGraphicsItem* GetGraphicsItem(const QString& view) override
    {
        return m_Views.GetGraphicsItem(view);
    }
    void SetGraphicsItem(const QString& view, IZMDiagramGraphicsItem* item)
    {
        m_Views.SetGraphicsItem(view, item);
    }

    // The register's part of the simulation stages: nothing to do, success.
    Zm::uint32_t Start() { return 0; }
    Zm::uint32_t Stop() { return 0; }
    Zm::uint32_t Reset() { return 0; }
    Zm::uint32_t Execute(unsigned& flags, void* = nullptr);

    void AddBreakpoint(CZMBreakpoint* breakpoint);
    void RemoveBreakpoint(CZMBreakpoint* breakpoint);
    void ClearBreakpoints();
    std::vector<CZMBreakpoint*> GetBreakpoints() const;
    // The breakpoints not switched off; true when there is one.
    bool GetEnabledBreakpoints(std::vector<CZMBreakpoint*>& out) const;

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

    // The value as a double; returns 0.
    Zm::uint32_t GetRegisterValueAnyDimensionAsDoubleForDataTypeValue(double& out) const;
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
    CZMRegistersList* m_pList = nullptr;
    long m_CachedIndex = -1;
    mutable std::shared_mutex m_Lock;
    Zm::CZMRegisterSettings m_Record;
    CZMData m_Value;
    bool m_DebugMode = false;
    bool m_DataChanged = false;
    CZMData m_SavedValue;
    Zm::CZMRegisterSettings m_SavedRecord;
    CZMElementViews m_Views;
    mutable std::shared_mutex m_BreakpointsLock;
    std::vector<CZMBreakpoint*> m_Breakpoints;
};
