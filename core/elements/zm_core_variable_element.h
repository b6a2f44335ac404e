#pragma once

// A project variable (element kind "channel", shown as "Variable"): a named process value that
// screens, driver tags and programs bind their properties to through links, the typical link end
// of the project tree. It keeps its settings (ZMVariableSettings: direction, data type, initial
// value, link field), stores them in its own element node and answers the link-end interface by
// forwarding to the settings' link field. The element factory makes one for every element of
// kind 21 (ZMElementType::Channel).
//
// Ownership: the parent element owns the variable through a shared pointer; the variable owns
// its settings by value. When destroyed it first makes its children and then its own link field
// drop their links at the far ends (found in ZMCoreIDContainer), so no far element keeps a half
// that points at a gone variable, and it empties the property sheet.
// Thread: GUI thread in the development environment; no lock.
// Errors: nothing throws. Load always succeeds; link operations report by their results (false,
// null, an empty text). A refused change of the data type is told to the user through
// ZMCoreIDEServices::ShowMessage.

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_editable_element.h"
#include "core/settings/zm_variable_settings.h"

// The key under which the development environment registers the variable's editor page.
inline constexpr char kVariableEditor[] = "ZMVariableEditorWidget";

class ZMCoreVariableElement : public ZMCoreEditableElement<kVariableEditor>,
                              public IZMCoreElementLinksInterface
{
public:
    // A variable with its id and name: read from the project file, or new, named and numbered by
    // the element factory (GetNewTreeNodeElement).
    ZMCoreVariableElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                          int subtype = -1, const QString& position = QString());
    ~ZMCoreVariableElement() override;

    // For reading and writing by the variable dialog and the editor pages; they mark the project
    // modified themselves.
    ZMVariableSettings& GetSettings() { return m_Settings; }

    // The variable dialog's change of the data type. While the variable has links their far ends
    // carry the present type, so a different one is refused: the user is told why and false is
    // returned with nothing changed. True when the type is now the given one.
    bool ChangeDimension(CZMDataDimension dimension);
    // The refusal's text, translated.
    static QString DimensionLockedText();

    // --- The base element's operations.
    using ZMCoreBaseElement::UpdateProperties;
    // The base element's edit, then (the settings take nothing) a refresh of an open editor page.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    // The settings' direction; also the link-end interface's.
    CZMDirection GetDirection() override;
    // The base element's properties, then the settings, from the same node. True.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    // Exactly the base element's rows: the settings add none.
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    // A far end's request: drops the halves to externalId with subname (all halves to it when
    // subname is empty). The command is not used.
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command) override;
    // Empties the link field without touching the far ends; also the interface's.
    void ClearLinks() override;
    ZMLinkBase* GetLink(const QString& guid) override;
    ZMLinkBase* GetLink(long selfId, long externalId, const QString& subname) override;

    // --- The link-end interface.
    // The three queries and both tooltips go through IsLinks, so a subclass that redefines it
    // changes them all.
    bool IsLinks() override;
    bool IsLinks_OUT() override;
    bool IsLinks_IN() override;
    ZMLinkBase& GetLinks() override;
    // With the variable's own id as self id.
    bool AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params, bool always) override;
    // The variable's own halves (self id = its id) to externalId with exactly subname.
    bool RemoveLink(long externalId, const QString& subname) override;
    void ClearLinks(const QString& subname) override;
    // Empty without links; the element id registry must exist otherwise.
    QString GetToolTip(bool subnameAtFarEnd, int index) override;
    QString GetToolTip(bool subnameAtFarEnd, CZMDirection direction) override;
    CZMDataDimension GetDimension() override;
    // A variable has no picture to refresh.
    void Repaint() override;

private:
    ZMVariableSettings m_Settings;
};
