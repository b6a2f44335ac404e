#pragma once

// The SQL data source: the database connection (element kind 82, "database") and its SQL queries
// (kind 83, "sql_database"), directly below their database. The usual tree is "Databases" folder
// (kind 81), databases, queries; the elements check neither parent nor children, so whatever tree
// the project file holds loads unchanged. Nothing is computed here: the elements store, edit and
// link their settings, the runtime reads them from the exported project.
//
// The database holds the connection settings, has an editor and is no link end. The query is a
// link end like a driver tag: its link records live in its settings, it reports its direction
// from its settings and its data dimension from its format (0 UINT, 1 UDINT, anything else
// LREAL), answers whether it uses a given filter or message dictionary, which keeps those from
// being deleted while used, and answers as a tag (its value-processing part, a copy's settings
// from it as a template).
//
// Ownership: the parent element owns each element through a shared pointer; each element owns its
// settings by value, the query through them its link records, which name far ends only by element
// id (ZMCoreIDContainer). A query, when destroyed, first makes its children and then its own link
// field drop their links at the far ends, and empties the property sheet, before its id is
// unregistered. A database's queries go with its children list.
// Thread: GUI thread in the development environment; no lock besides the editor mutex of
// ZMCoreEditableElement.
// Errors: nothing throws. Load always succeeds; link operations report by their results (false,
// null, an empty text); a password that cannot be protected or read is a warning of the settings.

#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/elements/zm_core_settings_element.h"
#include "core/elements/zm_core_link_end_element.h"
#include "core/elements/zm_core_value_element_base.h"
#include "core/settings/zm_database_settings.h"

#if defined(ZM_RTM)
#include "core/base/zm_core_driver_base_element.h"
#include "zm_common/plugins/zm_driver_database_interface.h"
#endif

// The keys under which the development environment registers the editor pages.
inline constexpr char kDatabaseEditor[] = "ZMDatabaseEditorWidget";
inline constexpr char kSQLDatabaseEditor[] = "ZMSQLDatabaseEditorWidget";

// At run time a connection is a driver base element and a query a value-holding tag; neither has
// an editor there (zm_core_value_element_base.h).
using ZMCoreDatabaseBase = ZMDriverElementBase<ZMCoreEditableElement<kDatabaseEditor>>;
using ZMCoreSQLDatabaseBase = ZMDriverTagElementBase<ZMCoreEditableElement<kSQLDatabaseEditor>>;

// Queries take the screen editor's maintenance verbs on their link field.
using ZMCoreSQLDatabaseLinkEnd = ZMCoreLinkEndElement<ZMCoreSQLDatabaseBase, ZMSQLDatabaseSettings,
                                                      zm_link_end::kTakesMaintenanceVerbs>;
// Instantiated once, in the databases' own file.
extern template class ZMCoreLinkEndElement<ZMCoreSQLDatabaseBase, ZMSQLDatabaseSettings,
                                           zm_link_end::kTakesMaintenanceVerbs>;

// Instantiated once, in the databases' own file.
extern template class ZMCoreSettingsElement<ZMCoreDatabaseBase, ZMDatabaseSettings>;

class ZMCoreDatabaseElement : public ZMCoreSettingsElement<ZMCoreDatabaseBase, ZMDatabaseSettings>
{
public:
    // A database with its id and name: read from the project file, or new, named and numbered by
    // the element factory (GetNewTreeNodeElement).
    ZMCoreDatabaseElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                          int subtype = -1, const QString& position = QString());
    ~ZMCoreDatabaseElement() override;

    // For reading and writing by the editor page, field by field; it marks the project modified
    // itself.
    ZMDatabaseSettings& GetSettings() { return *ZMCoreSettingsElement::GetSettings(); }

#if defined(ZM_RTM)
    // --- Run time: the driver base's stage 0 and 11 make, start, stop and drop the interpreter.
    ZMExternalDataSettings* GetExternalSettings() override
    {
        return nullptr;
    }
    QString GetLibraryName() const override
    {
        return ZMCoreSettingsElement::GetSettings()->Library();
    }
    const ZMPluginFamily& GetPluginFamily() const override
    {
        return kZMDatabaseDriverPlugin;
    }

protected:
    ZMDriverInterpreterKind OwnInterpreterKind() const override
    {
        return ZMDriverInterpreterKind::Database;
    }
#endif
};

class ZMCoreSQLDatabaseElement final : public ZMCoreSQLDatabaseLinkEnd,
                                       public ZMCoreLinkEndFilterUse<ZMCoreSQLDatabaseElement>,
                                       public ZMCoreLinkEndDriverTag<ZMCoreSQLDatabaseElement>
{
public:
    // A query with its id and name: read from the project file, or new, named and numbered by the
    // element factory (GetNewTreeNodeElement).
    ZMCoreSQLDatabaseElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                             int subtype = -1, const QString& position = QString());
    ~ZMCoreSQLDatabaseElement() override;

    // The settings' direction, as stored; also the link-end interface's.
    CZMDirection GetDirection() override;
    // By format: 0 UINT, 1 UDINT, any other LREAL.
    CZMDataDimension GetDimension() override;

#if defined(ZM_RTM)
protected:
    // --- Run time (zm_core_database_elements_rtm.cpp).
    // Stage 0: the default value into the value slot; pending for an output or input/output that
    // works at the start.
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    // Stages 2 and 9 through the connection above it.
    void OnThreadRead(ZMMainThread* thread) override;
    void OnThreadWrite(ZMMainThread* thread) override;
#endif
};
