#pragma once

// A project variable (element kind "channel", shown as "Variable"): a named process value that
// screens, driver tags and programs bind their properties to through links, the typical link end
// of the project tree. It keeps its settings (ZMVariableSettings: direction, data type, initial
// value, link field), stores them in its own element node and answers the link-end interface on
// the settings' link field (ZMCoreLinkEndElement). The element factory makes one for every element
// of kind 21 (ZMElementType::Channel).
//
// Ownership and thread: as ZMCoreLinkEndElement.
// Errors: nothing throws. Load always succeeds; link operations report by their results (false,
// null, an empty text). A refused change of the data type is told to the user through
// ZMCoreIDEServices::ShowMessage.

#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/elements/zm_core_link_end_element.h"
#include "core/elements/zm_core_value_element_base.h"
#include "core/settings/zm_variable_settings.h"

#if defined(ZM_RTM)
#include "core/base/zm_core_value_links.h"
#endif

// The key under which the development environment registers the variable's editor page.
inline constexpr char kVariableEditor[] = "ZMVariableEditorWidget";

// Instantiated once, in the variable's own file.
extern template class ZMCoreLinkEndElement<
    ZMValueElementBase<ZMCoreEditableElement<kVariableEditor>>, ZMVariableSettings>;

class ZMCoreVariableElement
    : public ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreEditableElement<kVariableEditor>>,
                                  ZMVariableSettings>
{
public:
    // A variable with its id and name: read from the project file, or new, named and numbered by
    // the element factory (GetNewTreeNodeElement).
    ZMCoreVariableElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                          int subtype = -1, const QString& position = QString());
    ~ZMCoreVariableElement() override;

    // The variable dialog's change of the data type. While the variable has links their far ends
    // carry the present type, so a different one is refused: the user is told why and false is
    // returned with nothing changed. True when the type is now the given one.
    bool ChangeDimension(CZMDataDimension dimension);
    // The refusal's text, translated.
    static QString DimensionLockedText();

    // The settings' direction and data type; also the link-end interface's.
    CZMDirection GetDirection() override;
    CZMDataDimension GetDimension() override;

#if defined(ZM_RTM)
protected:
    // Stage 0: the value slot takes the initial value in the variable's data type; the changed
    // flag, the output and test slots stay as they are. The far elements of the links are looked
    // up again.
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    // Stage 3: the values of the incoming links, converted (zm_values::IncomingLinks::Pull). Values
    // leave a variable only when others read it, so the write stage does nothing.
    void OnThreadRead(ZMMainThread* thread) override;

private:
    zm_values::IncomingLinks m_IncomingLinks;
#endif
};
