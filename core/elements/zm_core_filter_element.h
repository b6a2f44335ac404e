#pragma once

// A filter (element kind 75, "filter"): a named value conversion of the project, one converter
// parameter text with where it applies. Driver tags, Modbus registers and SQL queries refer to a
// filter by its element id; while one of them does, the filter refuses to be deleted. A filter
// is no link end: the base element's link operations stay as they are.
//
// Ownership: the parent element (the "Filters" folder or a group in it) owns the filter through a
// shared pointer; the filter owns its settings by value and holds no links, so its destruction
// touches nothing elsewhere.
// Thread: GUI thread in the development environment; no lock.
// Errors: nothing throws. Load always succeeds; a refused deletion is the false result of
// EnableDeleteElement with its translated reason.

#include "core/base/izm_checking_delete_element.h"
#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/settings/zm_filter_settings.h"

// The key under which the development environment registers the filter's editor page.
inline constexpr char kFilterEditor[] = "ZMFilterEditorWidget";

class ZMCoreFilterElement : public ZMCoreEditableElement<kFilterEditor>,
                            public IZMCheckingDeleteElement
{
public:
    ZMCoreFilterElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                        int subtype = -1, const QString& position = QString());
    ~ZMCoreFilterElement() override;

    // For reading and writing by the editor page; it marks the project modified itself.
    ZMFilterSettings& GetSettings() { return m_Settings; }

    // The refusal's text, translated.
    static QString InUseText();

    // --- The base element's operations.
    using ZMCoreBaseElement::UpdateProperties;
    // The base element's edit, then (the settings take nothing) a refresh of an open editor page.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    // The base element's properties, then the settings, from the same node. True.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    // Exactly the base element's rows: the settings add none.
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

#if defined(ZM_RTM)
    // The runtime deletes no elements.
    bool EnableDeleteElement(ZMCore*, QString&) override
    {
        return true;
    }
#else
    // Refuses while an element of core's drivers (the driver, its children or grandchildren)
    // names this filter; core must not be null. In zm_core_filter_element_ide.cpp.
    bool EnableDeleteElement(ZMCore* core, QString& reason) override;
#endif

private:
    ZMFilterSettings m_Settings;
};
