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
#include "fbd/model/qzm_fs_debug_elementsholder.h"
#include "fbd/model/qzm_fs_element_interfaces.h"
#include "fbd/model/qzm_fs_element_views.h"
#include "fbd/model/qzm_fs_interfaces.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <mutex>
#include <shared_mutex>
#include <vector>

class CZMBreakpoint;
class CZMRegistersList;

// The four work words of a read/write driver tag, W0 to W3.
struct ZMDataParams
{
    Zm::int32_t w[4] = {};
};

namespace zm_fs {
// Whether a register of the dimension takes the value an output writes into it: false for a
// number its integer type cannot hold, where the output's step fails (kEntryBeyondType) and the
// register keeps its value.
bool RegisterHolds(CZMDataDimension dimension, const CZMData& value);
} // namespace zm_fs

// What a register's title shows beside its name: 0 nothing, 1 to 4 one of the words W0 to W3.
enum CZMRegistersViewMode : int
{
    zmrvmTitle = 0,
    zmrvmW0 = 1,
    zmrvmW1 = 2,
    zmrvmW2 = 3,
    zmrvmW3 = 4
};

class CZMRegister : public QObject,
                    public IZMSelectInterface,
                    public IZMDiagramElement,
                    public IZMGraphicsElement,
                    public IZMDebugElement,
                    public IZMRegister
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
    QObject* GetDiagram() const override { return parent(); }
    // Casts by interface name: "IZMRegister", "IZMModified" (the element interface),
    // "IZMGraphicsElement" and "IZMDebugElement".
    void* qt_metacast(const char* name) override;
    IZMDiagramElement* GetParentElementList() const override;
    CZMRegistersList* GetParentList() const { return m_pList; }
    // The position in the list; -1 when not in it or without a list.
    long GetIndex() const override;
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

    // The register's part of the simulation stages, each a success. The start gives a register
    // the program writes (out or in/out) its initial value again, as the newly loaded station's
    // variable starts with it, unless it is forced from the debug panel: a block reading an in/out
    // variable does not read what the last run left in it. An input register keeps the value it
    // was given.
    Zm::uint32_t Start();
    // The value a register reads before the program's first step, its initial one (a constant
    // register's constant), which the station's registers hold when it loads the program and
    // starts its blocks: the value held meanwhile, to give back with PutBackValue. A constant
    // forced from the debug panel is the panel's.
    CZMData HoldInitialValue();
    void PutBackValue(const CZMData& held);
    Zm::uint32_t Stop() { return 0; }
    Zm::uint32_t Reset() { return 0; }
    Zm::uint32_t Execute(unsigned& flags, void* = nullptr);

    void AddBreakpoint(CZMBreakpoint* breakpoint);
    void RemoveBreakpoint(CZMBreakpoint* breakpoint);
    void ClearBreakpoints();
    std::vector<CZMBreakpoint*> GetBreakpoints() const;
    // The breakpoints not switched off; true when there is one.
    bool GetEnabledBreakpoints(std::vector<CZMBreakpoint*>& out) const;

    void GetRegisterSettings(Zm::CZMRegisterSettings& out) const override;
    void SetRegisterSettings(const Zm::CZMRegisterSettings& record) override;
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
    void GetRegisterTitle(std::string& out) const { out = GetTitle(); }

    // --- Record fields for the editor (qzm_fs_registers_text.cpp).
    void SetFlags(Zm::uint32_t flags);
    bool IsLinks() const;
    bool SetIsLinks(bool on);
    bool IsExternalControl() const;
    void SetExternalControl(bool on);
    bool IsSaveOnDisk() const;
    void SetSaveOnDisk(bool on);
    bool IsGlobVar() const { return GetRegisterLinkType() == CZMLinkType::GlobalVariable; }
    bool IsRW() const { return GetRegisterLinkType() == CZMLinkType::RWDriver; }
    void SetRegisterDirection(CZMDirection direction);
    Zm::int32_t GetDriverType() const;
    void GetRegisterParams(ZMDataParams* out) const;
    void SetRegisterParams(const ZMDataParams* in);
    // Grid column and row words the diagram editor fills while routing (no lock).
    Zm::int32_t* GetCalcRegisterSettings() { return m_CalcWords; }
    // The side where the diagram drew the register's links: 0 left, 1 right (no lock).
    Zm::int32_t GetLinkSide() const { return m_LinkSide; }
    void SetLinkSide(Zm::int32_t side) { m_LinkSide = side; }

    // --- Link counters: the links meeting at the register, for spreading their drawings. The
    // links flag follows the total (set on a new link, cleared when the last goes).
    void IncTotalCounterOfLinks();
    void DecTotalCounterOfLinks();
    Zm::int64_t GetTotalCounterOfLinks() const;
    // Leaves the links flag as it is.
    void SetTotalCounterOfLinks(Zm::int64_t total);
    void IncFirstVisibleCounterOfLinks() { incCounter(1); }
    void IncLastVisibleCounterOfLinks() { incCounter(2); }
    void IncFirstPicturedCounterOfLinks() { incCounter(3); }
    void IncLastPicturedCounterOfLinks() { incCounter(4); }
    Zm::int64_t GetFirstVisibleCounterOfLinks() const { return counter(1); }
    Zm::int64_t GetLastVisibleCounterOfLinks() const { return counter(2); }
    Zm::int64_t GetFirstPicturedCounterOfLinks() const { return counter(3); }
    Zm::int64_t GetLastPicturedCounterOfLinks() const { return counter(4); }
    void ResetCountersOfLinks();

    // --- Text forms (UTF-8, translated in the context "CZMRegister").
    std::string GetRegisterDirectionStr() const;
    std::string GetRegisterRecalcStr() const;
    std::string GetRegisterDataTypeStr() const;
    std::string GetRegisterDimensionStr() const;
    // A constant's constant, any other register's current value (in the record's type).
    std::string GetRegisterDataAsStr(CZMDataCoding coding, bool shorten,
                                     bool suffix) const override;
    std::string GetRegisterInitialDataAsStr(CZMDataCoding coding, bool shorten, bool suffix) const;
    // Word i (0 to 3) as UDINT text; empty for another i.
    std::string GetRegisterParamAsStr(int i, CZMDataCoding coding, bool suffix) const;
    // "W0 = ..., W1 = ..., W2 = ..., W3 = ...".
    std::string GetRegisterParamAsStr(CZMDataCoding coding, bool suffix) const;
    // The title, for driver tags with ":Wn:" and word n in modes 1 to 4; empty for other modes.
    std::string GetRegisterTitle(CZMRegistersViewMode mode, CZMDataCoding coding) const;
    // Widths in the given font metrics (any class with horizontalAdvance(QString)); the
    // constant's width is kept for the last coding and shorten flag asked.
    template <class Metrics> double GetTitleWidth(const Metrics& metrics) const
    {
        return double(metrics.horizontalAdvance(QString::fromStdString(GetTitle())));
    }
    template <class Metrics>
    double GetConstantWidth(const Metrics& metrics, CZMDataCoding coding, bool shorten)
    {
        std::unique_lock lock(m_WidthLock);
        if (!m_WidthStale && m_WidthCoding == coding && m_WidthShorten == shorten)
            return m_Width;
        CZMData constant;
        GetSafeRegisterConstant(constant);
        m_Width = double(metrics.horizontalAdvance(
            QString::fromStdString(constant.toString(coding, shorten, false))));
        m_WidthCoding = coding;
        m_WidthShorten = shorten;
        m_WidthStale = false;
        return m_Width;
    }

    // The value as a double; returns 0.
    Zm::uint32_t GetRegisterValueAnyDimensionAsDoubleForDataTypeValue(double& out) const;
    // The value's count for an array register, else the default array length.
    int GetRegisterArrayLengthForDataTypeArray() const;
    CZMData* Data() { return &m_Value; }
    // The record's constant itself, for the owning thread.
    CZMData* ConstantData() { return &m_Record.RegisterConstant; }
    void SetSafeRegisterConstant(const CZMData& value);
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
    // Whether an output pin wrote the register in this step, its value changed or not.
    void SetWrittenInStep(bool written);
    bool IsWrittenInStep() const;

    // Forces a value from the debug panel: a constant takes it into its constant, a driver tag
    // into its value, a global variable nowhere; the register joins the debug elements holder.
    Zm::uint32_t SetDebugDataDirectToRegister(const CZMData* source, CZMDataType type,
                                              CZMDataDimension dimension);
    bool IsDebugMode() override;
    void SetDebugMode(bool on) override;
    // Brings back the record and value saved at the first forced value; true when it was forced.
    bool ResetDebugMode() override;

private:
    void incCounter(int n);
    Zm::int64_t counter(int n) const;

    CZMRegistersList* m_pList = nullptr;
    long m_CachedIndex = -1;
    mutable std::shared_mutex m_Lock;
    Zm::CZMRegisterSettings m_Record;
    CZMData m_Value;
    bool m_DebugMode = false;
    bool m_DataChanged = false;
    bool m_WrittenInStep = false;
    CZMData m_SavedValue;
    Zm::CZMRegisterSettings m_SavedRecord;
    CZMElementViews m_Views;
    Zm::int32_t m_CalcWords[3] = {};
    Zm::int32_t m_LinkSide = 0;
    mutable std::shared_mutex m_CountersLock;
    Zm::int64_t m_Counters[5] = {}; // total, first/last visible, first/last pictured
    std::mutex m_WidthLock;
    double m_Width = 0;
    CZMDataCoding m_WidthCoding = zmdcDec;
    bool m_WidthShorten = false;
    bool m_WidthStale = true;
    mutable std::shared_mutex m_BreakpointsLock;
    std::vector<CZMBreakpoint*> m_Breakpoints;
};
