#pragma once

// The read/write driver (element kind 50, "read_write_driver") and its tags (kind 51,
// "read_write_driver_tag"): a data source served in the runtime by the minimal read/write
// library, and the values it reads and writes. The usual tree is "Custom Drivers" folder (kind
// 49), driver, group (kind 52), tags; the elements check neither parent nor children, so whatever
// tree the project file holds loads unchanged. Nothing is computed here: the elements store, edit
// and link their settings, the runtime reads them from the exported project.
//
// The driver holds its connection settings, has an editor and is no link end. The tag is a link
// end whose link records live in its settings; it reports its direction from its settings and
// its data dimension from its format (0 UINT, 1 UDINT, anything else LREAL), and answers whether
// it uses a given filter or message dictionary, which keeps those from being deleted while used.
//
// Ownership: the parent element owns each element through a shared pointer; each element owns its
// settings by value, the tag through them its link records, which name far ends only by element
// id (ZMCoreIDContainer). A tag, when destroyed, first makes its children and then its own link
// field drop their links at the far ends, and empties the property sheet, before its id is
// unregistered. A driver's tags go with its children list.
// Thread: GUI thread in the development environment; no lock besides the editor mutex of
// ZMCoreEditableElement.
// Errors: nothing throws. Load always succeeds; link operations report by their results (false,
// null, an empty text). The elements accept any settings values.

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_filter_and_message_log_element.h"
#include "core/base/zm_core_editable_element.h"
#include "core/settings/zm_driver_rw_settings.h"
#include "core/settings/zm_driver_rw_tag_settings.h"

// The keys under which the development environment registers the editor pages.
inline constexpr char kDriverRWEditor[] = "ZMDriverRWEditorWidget";
inline constexpr char kDriverRWTagEditor[] = "ZMDriverRWTagEditorWidget";

class ZMCoreDriverRWElement : public ZMCoreEditableElement<kDriverRWEditor>
{
public:
    // A driver with its id and name: read from the project file, or new, named and numbered by
    // the element factory (GetNewTreeNodeElement). There is deliberately no form without id: with
    // an int literal for the id it would be chosen silently.
    ZMCoreDriverRWElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                          int subtype = -1, const QString& position = QString());
    ~ZMCoreDriverRWElement() override;

    // The external-data part, the only part its editor changes; changed in place.
    ZMExternalDataSettings& GetSettings() { return m_Settings.m_ExternalData; }
    // The whole settings, for the plug-in library name (Library()).
    const ZMDriverRWSettings& GetDriverSettings() const { return m_Settings; }

    // --- The base element's operations.
    using ZMCoreBaseElement::UpdateProperties;
    // The base element's edit, then (the settings take nothing) a refresh of an open editor page.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    // The base element's properties, then the settings, from the same node. True.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    // Exactly the base element's rows: the settings add none.
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

private:
    ZMDriverRWSettings m_Settings;
};

class ZMCoreDriverRWTagElement : public ZMCoreEditableElement<kDriverRWTagEditor>,
                                 public IZMCoreElementLinksInterface,
                                 public IZMFilterAndMessageLogElement
{
public:
    // A tag with its id and name: read from the project file, or new, named and numbered by the
    // element factory (GetNewTreeNodeElement).
    ZMCoreDriverRWTagElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                             int subtype = -1, const QString& position = QString());
    ~ZMCoreDriverRWTagElement() override;

    // For reading and writing by the editor page and the group table; they mark the project
    // modified themselves.
    ZMDriverRWTagSettings& GetSettings() { return m_Settings; }

    // --- The base element's operations.
    using ZMCoreBaseElement::UpdateProperties;
    // The base element's edit, then (the settings take nothing) a refresh of an open editor page.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    // The settings' direction, as stored; also the link-end interface's.
    CZMDirection GetDirection() override;
    // The base element's properties, then the settings, from the same node. True.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    // The base element's properties, then the settings, handed the element's save flags.
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    // Exactly the base element's rows: the settings add none.
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    // A far end's request: drops the halves to externalId with subname (all halves to it when
    // subname is empty). The command is not used.
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command) override;
    // Empties the link field without touching the far ends; also the interface's.
    void ClearLinks() override;
    bool UpdateLink(QVariant verb, QVariant argument) override;
    ZMLinkBase* GetLink(const QString& guid) override;
    ZMLinkBase* GetLink(long selfId, long externalId, const QString& subname) override;

    // --- The link-end interface.
    // The two direction queries and both tooltips go through IsLinks, so a subclass that
    // redefines it changes them all. A record of direction 2 counts as neither IN nor OUT.
    bool IsLinks() override;
    bool IsLinks_OUT() override;
    bool IsLinks_IN() override;
    ZMLinkBase& GetLinks() override;
    // With the tag's own id as self id.
    bool AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params, bool always) override;
    // The tag's own halves (self id = its id) to externalId with exactly subname.
    bool RemoveLink(long externalId, const QString& subname) override;
    void ClearLinks(const QString& subname) override;
    // Empty without links; the element id registry must exist otherwise.
    QString GetToolTip(bool subnameAtFarEnd, int index) override;
    QString GetToolTip(bool subnameAtFarEnd, CZMDirection direction) override;
    // By format: 0 UINT, 1 UDINT, any other LREAL.
    CZMDataDimension GetDimension() override;
    // A tag has no picture to refresh.
    void Repaint() override;

    // --- Filter and dictionary use: the stored reference, sign-extended, equals id. A reference
    // that names no element stays stored and matches no element.
    bool isSuchFilter(long id) override;
    bool isSuchMessageLog(long id) override;

    // The data dimension of a tag of the given format; shared by every kind of data-source tag.
    static CZMDataDimension DimensionOfFormat(int format);

private:
    ZMDriverRWTagSettings m_Settings;
};
