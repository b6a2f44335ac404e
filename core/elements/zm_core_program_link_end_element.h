#pragma once

// What the ST and FBD programs and their variables share as link ends: the one link-end template
// (ZMCoreLinkEndElement), on which removing a program's links (RemoveLinks) also drops those of its
// variables, the repaint of a variable's handler in the editors' variables panels, and the
// variable class itself (ZMCoreProgramVariableElement over the kind's variable settings).
//
// Base is the element base of the kind (ZMCoreEditableElement<key> for programs, which have an
// editor tab, ZMCoreBaseElement for variables). The settings' Direction() and Dimension() are the
// kind's; the programs save their settings with the element's save flags (the runtime export
// leaves out the source text, the read-only lines and the diagram parameters).
//
// Ownership, thread and errors: as ZMCoreLinkEndElement; the handler repaint function is
// process-wide and set from the GUI thread.

#include "core/base/zm_core_flavour.h"
#include "core/elements/zm_core_link_end_element.h"
#include "core/elements/zm_core_value_element_base.h"

#if defined(ZM_RTM)
#include "core/base/zm_core_value_links.h"
#endif

#include <QString>

#if defined(ZM_RTM)
#include <atomic>
#endif
#include <utility>

class QGraphicsItem;
class ZMMainThread;

namespace zm_program_elements {

// How the variables panel's item of an ST or FBD variable repaints its whole area. The
// development environment installs it at start, since the model does not link Qt's widget module;
// null (the default) removes it. GUI thread only.
using HandlerRepaint = void (*)(QGraphicsItem* handler);
void SetHandlerRepaint(HandlerRepaint repaint);
// Repaints handler through the installed function; nothing when handler is null or none is
// installed.
void RepaintHandler(QGraphicsItem* handler);

} // namespace zm_program_elements

template <class Base, class Settings>
using ZMCoreProgramLinkEndElement =
    ZMCoreLinkEndElement<Base, Settings, zm_link_end::kRemovesLinksOnRequest>;

// A variable of an ST or FBD program: a value the program exchanges with the rest of the
// project, declared by its settings (direction, data type, initial value, links). Its handler is
// the item of the editor's variables panel that shows it, not owned, set by the panel while it
// shows the variable and cleared when it lets go.
template <class Settings>
class ZMCoreProgramVariableElement
    : public ZMCoreProgramLinkEndElement<ZMValueElementBase<ZMCoreBaseElement>, Settings>
{
    using Base = ZMCoreProgramLinkEndElement<ZMValueElementBase<ZMCoreBaseElement>, Settings>;

public:
    ZMCoreProgramVariableElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                                 const QString& position)
        : Base(parent, type, subtype, position)
    {
    }
    ZMCoreProgramVariableElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                 QString name, int subtype = -1,
                                 const QString& position = QString())
        : Base(parent, type, id, std::move(name), subtype, position)
    {
    }
    ~ZMCoreProgramVariableElement() override = default;

    QGraphicsItem* Handler() const { return m_pHandler; }
    void SetHandler(QGraphicsItem* handler) { m_pHandler = handler; }

    // The settings' direction and data type.
    CZMDirection GetDirection() override { return this->GetSettings().Direction(); }
    CZMDataDimension GetDimension() override { return this->GetSettings().Dimension(); }
    // Repaints the handler item whole; nothing without one.
    void Repaint() override { zm_program_elements::RepaintHandler(m_pHandler); }

#if defined(ZM_RTM)
    // The variable's own work, called by its program (the cycle's stage walk only clears the
    // changed flag in stage 0): Init sets the value slot from the initial value (changed flag and
    // test slot untouched); Read pulls the incoming links before each run of the program; Write
    // does nothing.
    virtual void DoThreadInit(ZMMainThread* thread);
    virtual void DoThreadRead(ZMMainThread* thread);
    virtual void DoThreadWrite(ZMMainThread*) {}

    // How many times a run of a program on call assigned the variable: each such assignment goes
    // out to every register and tag the variable feeds, even with an equal value, so that each of
    // them counts what it took (its changed flag is taken by the first). Counted by the run on
    // the worker or the GUI thread, read by the drivers' write stage.
    Zm::uint64_t CalledAssignments() const
    {
        return m_uCalledAssignments.load();
    }
    void CountCalledAssignment()
    {
        ++m_uCalledAssignments;
    }
#endif

private:
    QGraphicsItem* m_pHandler = nullptr;
#if defined(ZM_RTM)
    // Looked up again at every Init (a run's start).
    zm_values::IncomingLinks m_IncomingLinks;
    std::atomic<Zm::uint64_t> m_uCalledAssignments{0};
#endif
};
