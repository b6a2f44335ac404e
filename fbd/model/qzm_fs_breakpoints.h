#pragma once

// The live breakpoint of an FBD diagram and its list. A breakpoint sits in a grid cell and stops
// the local simulation when the block or register in that cell runs, always or when a condition
// on one of the block's pins (or on the register's value) holds. The condition is stored as
// "pin|operator|constant|": operators 0 ==, 1 !=, 2 >, 3 <, 4 >=, 5 <=.
//
// Ownership: the breakpoint is a child of the diagram host given to it; its list deletes it in
// DeleteOne. Its target (the block or register it watches) is not owned. Thread: evaluated on
// the FBD debug thread, edited on the GUI thread; the record, the selection and the graphics
// items each have a readers-writer lock. Errors: a stored condition the breakpoint dialog cannot
// have written (damaged) never fires.

#include "core/settings/qzm_fs_settings.h"
#include "fbd/model/qzm_fs_diagram_element.h"
#include "fbd/model/qzm_fs_element_interfaces.h"

class CZMBreakpoint;
class CZMRegister;

class CZMBreakpointsList : public CZMDiagramList<CZMBreakpoint, Zm::CZMBreakpointSettings>
{
public:
    using CZMDiagramList::CZMDiagramList;
};

class CZMBreakpoint : public CZMDiagramElement<CZMBreakpointsList, Zm::CZMBreakpointSettings>,
                      public IZMBreakpoint
{
public:
    // The last argument has no effect.
    CZMBreakpoint(QObject* parent, CZMBreakpointsList* list,
                  const Zm::CZMBreakpointSettings& record, bool = false);
    // A copy of the record for the given owners; no target, not triggered, no selection.
    CZMBreakpoint* Clone(QObject* parent, CZMBreakpointsList* list) const;

    void GetBreakpointSettings(Zm::CZMBreakpointSettings& out) const override { getSettings(out); }
    // Does not mark anything modified.
    void SetBreakpointSettings(const Zm::CZMBreakpointSettings& in) override { setSettings(in); }
    bool IsDisabled() const override { return copySettings().disabled; }
    // False when nothing changes; else repaints the items and marks the diagram modified.
    bool Disable(bool disable) override;

    void SetBreakpointTarget(QObject* target) { m_pBreakpointTarget = target; }
    QObject* GetBreakpointTarget() const override { return m_pBreakpointTarget; }
    void SetTriggered(bool triggered) { m_bTriggered = triggered; }
    bool IsTriggered() const { return m_bTriggered; }

    bool IsSelected(const QString& view) override { return CZMDiagramElement::IsSelected(view); }
    bool Select(const QString& view, bool select) override
    {
        return CZMDiagramElement::Select(view, select);
    }
    QObject* GetDiagram() const override { return CZMDiagramElement::GetDiagram(); }
    long GetIndex() const override { return CZMDiagramElement::GetIndex(); }

protected:
    void* castByName(const char* name) override
    {
        if (zm_fs::IsName(name, "IZMBreakpoint"))
            return static_cast<IZMBreakpoint*>(this);
        return zm_fs::IsName(name, "CZMBreakpoint") ? this : nullptr;
    }

private:
    QObject* m_pBreakpointTarget = nullptr;
    bool m_bTriggered = false;
};

namespace zm_fs {

// A by-condition breakpoint's parsed condition: ok is false when the stored text is damaged
// (fewer than three fields); a field that is not a number reads as 0.
struct BreakpointCondition
{
    bool ok = false;
    int pin = 0;
    int op = 0;
    double constant = 0;
};
BreakpointCondition ParseBreakpointCondition(const std::string& text);
// The comparison of the condition's operator; NaN compares unequal, 6 and above never hold.
bool BreakpointConditionHolds(int op, double value, double constant);
// The name pattern with the watched element's title and its 1-based position.
QString BreakpointStopText(const std::string& title, long position);

} // namespace zm_fs

// b when the breakpoint watching the register fires now, with text naming the register; null
// otherwise, also for a disabled breakpoint or a damaged condition.
CZMBreakpoint* ExecuteStopByBreakpoint(CZMBreakpoint* b, CZMRegister* reg, QString& text);
