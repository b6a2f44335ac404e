#pragma once

// The table group below a data source (kinds 52 "group_read_write_driver", 59 "group_modbus" and
// 61 "group_generators"): a folder whose children (read/write tags, Modbus registers, signal
// generators and, for generators, further groups) are edited together as the rows of one table.
// The group carries that table's model and item delegate, so that its editor page and the table's
// undo records work on one model per group. Its node stores only the base element's properties
// and the children; model, delegate and flags are never stored but given again by the element
// factory, from the kind, whenever a group is made (added or read from the project file).
//
// The model and delegate classes belong to the development environment, which tells the model
// how to make them per kind (SetTableMaker) at start; without a maker (the runtime, tests, tools)
// groups have neither.
//
// Ownership: the group owns its model and delegate through shared pointers (both made without a
// parent object) and releases the delegate first, then the model; the editor page uses them
// through plain pointers. The table makers are process-wide; whoever registers one removes it
// (an empty maker) before its code goes away.
// Thread: GUI thread only.
// Errors: none; a group without a table returns null from GetModel and GetDelegate.

#include "core/base/zm_core_editable_element.h"
#include "core/settings/zm_group_node_settings.h"

#include <QFlags>
#include <QSharedPointer>

#include <functional>

class QAbstractItemDelegate;
class QAbstractItemModel;

// The key under which the development environment registers the group's editor page.
inline constexpr char kGeneralGroupEditor[] = "ZMGeneralGroupEditorWidget";

enum class GeneralGroupElementFlag : int
{
    // The editor page hides its number-display actions ("DEC", "HEX", "BIN"): generator groups.
    HideDataCoding = 1
};

// The table of one group: a new model and a new delegate.
struct ZMGeneralGroupTable
{
    QSharedPointer<QAbstractItemModel> model;
    QSharedPointer<QAbstractItemDelegate> delegate;
};

class ZMCoreGeneralGroupElement : public ZMCoreEditableElement<kGeneralGroupEditor>
{
public:
    // Makes the table of a group of one kind; called once per group the factory makes.
    using TableMaker = std::function<ZMGeneralGroupTable()>;

    ZMCoreGeneralGroupElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                              int subtype, const QString& position);
    ZMCoreGeneralGroupElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                              const QString& position);
    ~ZMCoreGeneralGroupElement() override;

    QAbstractItemModel* GetModel() const { return m_pModel.data(); }
    QAbstractItemDelegate* GetDelegate() const { return m_pDelegate.data(); }
    void SetTable(ZMGeneralGroupTable table);
    QFlags<GeneralGroupElementFlag> GetFlags() const { return m_Flags; }
    void SetFlags(QFlags<GeneralGroupElementFlag> flags) { m_Flags = flags; }
    ZMGeneralGroupSettings* GetSettings() { return &m_Settings; }

    // --- The base element's operations: the base part first, then the settings (which add
    // nothing).
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    // Then refreshes an open editor page without repainting it.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;

    // Registers (or, with an empty maker, removes) the table maker of a group kind.
    static void SetTableMaker(ZMElementType type, TableMaker maker);
    // The group of kind type as the element factory gives it: a group with the table of its
    // kind (when a maker is registered) and, for generator groups, HideDataCoding.
    static ZMCoreGeneralGroupElement* Make(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                           QString name, int subtype, const QString& position);

private:
    QFlags<GeneralGroupElementFlag> m_Flags;
    QSharedPointer<QAbstractItemModel> m_pModel;
    QSharedPointer<QAbstractItemDelegate> m_pDelegate;
    ZMGeneralGroupSettings m_Settings;
};
