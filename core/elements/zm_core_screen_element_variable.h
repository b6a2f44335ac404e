#pragma once

// The project-tree element of a screen variable (kind 6): a value that belongs to one screen, lives
// as a child of the screen's element and can be linked to the screen's items and to other project
// data. Its name is the element's own name; data type, initial value and links are its settings'.
// It has no editor tab: the screen editor's variables panel creates, edits and draws it.
//
// Ownership: the settings live by value; the handler is the variables panel's item (not owned).
// Links as every link end (ZMCoreLinkEndElement).
// Thread: GUI thread only.
// Errors: none reported; link operations that find nothing return false or null.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/elements/zm_core_link_end_element.h"
#include "core/elements/zm_core_value_element_base.h"
#include "core/settings/zm_screen_variable_settings.h"

#if defined(ZM_RTM)
#include "core/base/zm_core_value_links.h"
#endif

class QGraphicsItem;

// Screen variables take the screen editor's maintenance verbs on their link field.
using ZMCoreScreenVariableLinkEnd =
    ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreBaseElement>, ZMScreenVariableSettings,
                         zm_link_end::kTakesMaintenanceVerbs>;
// Instantiated once, in the screen variable's own file.
extern template class ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreBaseElement>,
                                           ZMScreenVariableSettings,
                                           zm_link_end::kTakesMaintenanceVerbs>;

class ZMCoreScreenElement_Variable : public ZMCoreScreenVariableLinkEnd
{
public:
    ZMCoreScreenElement_Variable(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                 QString name, int subtype = -1,
                                 const QString& position = QString());
    ZMCoreScreenElement_Variable(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                                 const QString& position);
    ~ZMCoreScreenElement_Variable() override;

    QGraphicsItem* Handler() const { return m_pHandler; }
    void SetHandler(QGraphicsItem* handler) { m_pHandler = handler; }

    // The settings' direction and data type.
    CZMDirection GetDirection() override { return m_Settings.Direction(); }
    CZMDataDimension GetDimension() override { return m_Settings.Dimension(); }
    // Repaints the handler's whole area through the installed repaint function; nothing without
    // a handler or without one installed.
    void Repaint() override;

    // How a handler is repainted. The development environment installs it at start
    // (zm_ide::InstallScreenVariableRepaint), since the model does not link Qt's widget module.
    using HandlerRepaint = void (*)(QGraphicsItem* handler);
    static void SetHandlerRepaint(HandlerRepaint repaint);

#if defined(ZM_RTM)
    // The variable's own work, called by its screen in the matching stages (the cycle's stage
    // walk only clears the changed flag in stage 0): Init sets the value slot from the initial
    // value (changed flag and test slot untouched); Read pulls the incoming links; the others do
    // nothing.
    virtual void DoThreadInit(ZMMainThread* thread);
    virtual void DoThreadStart(ZMMainThread*) {}
    virtual void DoThreadRead(ZMMainThread* thread);
    virtual void DoThreadWrite(ZMMainThread*) {}
    virtual void DoThreadStop(ZMMainThread*) {}
#endif

private:
    QGraphicsItem* m_pHandler = nullptr;
#if defined(ZM_RTM)
    // Looked up again at every Init (a run's start).
    zm_values::IncomingLinks m_IncomingLinks;
#endif
};
