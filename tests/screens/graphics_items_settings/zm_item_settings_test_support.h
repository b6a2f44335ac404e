#pragma once

// Shared by the tests of the screen element settings families: a project with one screen whose
// items are made by the real factories and saved and opened by the real project core, the stored
// settings rows of an item, and the checks every family runs over a table of its classes (stored
// key order and defaults, both factories building each kind's element, the sheet's layout, a
// property-sheet edit with undo and redo, links by display name).

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/settings/zm_attributes.h"
#include "screens/base/zm_screen_element_kinds.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "tests/core/base/zm_settings_item_test_fixtures.h"
#include "tests/core/zm_project_test_support.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <any>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace zm_test {

// The stored rows that follow the base part's (which end with "blocked"), as "key=value"; the
// "events" node, when there is one, as "events".
inline QStringList settingsRows(const ptree& node)
{
    QStringList rows = storedChildren(node);
    const int last = rows.indexOf(QRegularExpression(QStringLiteral("^blocked=.*")));
    EXPECT_GE(last, 0);
    rows = rows.mid(last + 1);
    rows.removeAll(QStringLiteral("<xmlattr>"));
    return rows;
}

inline QStringList settingsRows(ZMScreenBaseGraphicsItemElement& element,
                                const std::string& mode = {})
{
    ptree node;
    element.Save(node, mode);
    return settingsRows(node);
}

// The dates a save writes; everything else must come back as it was.
inline QString withoutDates(QString xml)
{
    xml.replace(QRegularExpression(QStringLiteral(
                    "(name=\"date_of_(creation|last_modification)\"[^>]*value=\")[^\"]*")),
                QStringLiteral("\\1*"));
    return xml;
}

// The fixture of the settings families' tests: the real factories, and a folder for the project
// files a test saves.
class ItemSettingsTest : public FactoryTest
{
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        ASSERT_TRUE(m_Dir.isValid());
    }
    QTemporaryDir m_Dir;
};

// One project with a workstation and one screen, built with the real model.
class ItemProject
{
public:
    ItemProject()
    {
        using T = ZMElementType;
        m_pCore = std::make_unique<ZMCore>();
        ZMCoreBaseElement* objects = addTopLevel(*m_pCore, T::Objects);
        QSharedPointer<ZMCoreBaseElement> arm =
            ZMCoreARMElement::AddNew(m_pCore->GetCoreElements(), objects);
        ZMCoreBaseElement* screens = nullptr;
        for (const auto& c : std::as_const(*arm).GetChildren())
            if (c->GetType() == T::Graphic_Objects)
                screens = c.data();
        EXPECT_NE(screens, nullptr);
        m_pScreen =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(screens, T::Screen, 0, QString());
        screens->Add(m_pScreen);
    }

    // A new item of typeId (of the element library libraryName when not empty) placed on the
    // screen, made by the screen-element factory.
    ZMScreenBaseGraphicsItemElement* Add(int typeId, const QString& libraryName = QString())
    {
        ZMScreenBaseGraphicsItemElement* item =
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                m_pScreen, ZMElementType::Screen_Graphics_Item, typeId, libraryName, {}, false,
                nullptr);
        EXPECT_NE(item, nullptr);
        m_pScreen->Add(item);
        return item;
    }
    ZMCore& Core() { return *m_pCore; }
    ZMCoreBaseElement* Screen() { return m_pScreen; }

    bool Save(const QString& file)
    {
        const bool saved = m_pCore->ZMSave(ZMCore::kIDEVersion, file, false);
        EXPECT_TRUE(saved) << m_pCore->GetLastSError().toStdString();
        return saved;
    }

private:
    std::unique_ptr<ZMCore> m_pCore;
    ZMCoreBaseElement* m_pScreen = nullptr;
};

// The decoded XML of a project file without its dates.
inline std::string projectText(const QString& file)
{
    return withoutDates(QString::fromUtf8(QByteArray::fromBase64(readFile(file)))).toStdString();
}

// One settings class: the type ids it serves and its stored rows after construction.
struct StoredDefaults
{
    const char* name;
    std::vector<int> typeIds;
    QStringList rows;
    // The element library of the ids; empty for built-in kinds.
    QString library = QString();
};

// The ids a family's lists in the element-kind table name, for a braced list of ints.
#define ZM_TEST_KIND_ID(id, ...) id,

// A family's table of expected rows against its lists in the element-kind table: every kind they
// list has its rows in the table, so a kind added to a list without them fails by its id, and the
// table holds no id they do not list but the named ones (id -> why it is outside the lists).
inline void expectTableHoldsTheFamily(const std::vector<StoredDefaults>& table,
                                      const std::vector<int>& family,
                                      const std::map<int, const char*>& outsideTheLists = {})
{
    std::set<int> inTable;
    for (const StoredDefaults& kind : table)
        inTable.insert(kind.typeIds.begin(), kind.typeIds.end());
    const std::set<int> listed(family.begin(), family.end());
    for (int id : listed)
        EXPECT_TRUE(inTable.count(id))
            << "kind " << id << " of the family's list has no expected rows: add them to the table";
    for (int id : inTable)
        EXPECT_TRUE(listed.count(id) || outsideTheLists.count(id))
            << "id " << id << " is in no list of the family: add its line there, or name it here";
    for (const auto& [id, why] : outsideTheLists)
        EXPECT_TRUE(inTable.count(id) && !listed.count(id))
            << id << " (" << why << ") is named outside the lists but is listed or not tested";
}

// Every type id of table placed in one project saved to file: the stored rows of each, read from
// the file and again from the reopened project, are its class's rows in order with their
// defaults; reopened, when given, checks each reopened item further.
inline void
expectStoredDefaults(const std::vector<StoredDefaults>& table, const QString& file,
                     const std::function<void(ZMScreenBaseGraphicsItemElement&)>& reopened = {})
{
    std::vector<std::pair<long, const StoredDefaults*>> placed;
    {
        ItemProject project;
        for (const StoredDefaults& kind : table)
            for (int typeId : kind.typeIds)
                placed.emplace_back(project.Add(typeId, kind.library)->GetID(), &kind);
        ASSERT_TRUE(project.Save(file));
    }
    const ptree document = readProjectFile(file);
    for (const auto& [id, kind] : placed)
        EXPECT_EQ(settingsRows(storedElement(document, id)), kind->rows) << kind->name;
    releaseCoreSingletons();
    const auto core = reopen(file);
    for (const auto& [id, kind] : placed) {
        auto* item =
            dynamic_cast<ZMScreenBaseGraphicsItemElement*>(ZMCoreIDContainer::instance()->Get(id));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(settingsRows(*item), kind->rows) << kind->name;
        if (reopened)
            reopened(*item);
    }
}

// The rows of a property-sheet description as "group/key=value" ("/key=value" at the root).
inline QStringList sheetRows(const ptree& sheet)
{
    QStringList rows;
    for (const auto& child : sheet) {
        if (child.first == "group") {
            const std::string group = child.second.get("<xmlattr>.title", "");
            for (const auto& row : child.second)
                if (row.first == "property")
                    rows << QString::fromStdString(group + "/" +
                                                   row.second.get("<xmlattr>.name", "") + "=" +
                                                   row.second.get("<xmlattr>.value", ""));
        } else if (child.first == "property") {
            rows << QString::fromStdString("/" + child.second.get("<xmlattr>.name", "") + "=" +
                                           child.second.get("<xmlattr>.value", ""));
        } else if (child.first == "events") {
            rows << QStringLiteral("events");
        }
    }
    return rows;
}

// The row called key of a description as "title:editor:options"; "<none>" when there is none.
inline std::string sheetRow(const ptree& sheet, const std::string& key)
{
    const auto describe = [](const ptree& row) {
        return row.get("<xmlattr>.title", "") + ":" + row.get("<xmlattr>.editor", "") + ":" +
               row.get("<xmlattr>.editor_options", "");
    };
    for (const auto& child : sheet) {
        if (child.first == "property" && child.second.get("<xmlattr>.name", "") == key)
            return describe(child.second);
        if (child.first == "group")
            for (const auto& row : child.second)
                if (row.first == "property" && row.second.get("<xmlattr>.name", "") == key)
                    return describe(row.second);
    }
    return "<none>";
}

// A settings item of a screen shown in an editor with a real undo stack.
class EditedItem
{
public:
    explicit EditedItem(ZMScreenBaseGraphicsItemElement& item) : m_Item(item)
    {
        m_Widget.m_pScreen = dynamic_cast<ZMCoreScreenElement*>(item.GetParent());
        EXPECT_NE(m_Widget.m_pScreen, nullptr);
        m_Widget.m_pUndoRedo = &m_Stack;
        m_Graphics.m_pWidget = &m_Widget;
        m_Graphics.m_pHolder = &item;
        item.SetGraphicsElement(&m_Graphics);
    }
    ~EditedItem() { m_Item.SetGraphicsElement(nullptr); }

    // The sheet's value of the row key changed to value and committed.
    void Edit(const std::string& key, const std::string& value)
    {
        ptree edited =
            editedRowAnywhere(m_Item.GetProperties(QFlags<GetPropertiesFlag>()), key, value);
        m_Item.UpdateProperties(edited, QVariant());
    }
    ZMScreenEditorWidgetUndoRedo& Stack() { return m_Stack; }

private:
    static ptree editedRowAnywhere(ptree sheet, const std::string& key, const std::string& value)
    {
        const auto edit = [&](ptree& row) {
            if (row.get("<xmlattr>.name", "") == key)
                row.put("<xmlattr>.value", value);
        };
        for (auto& child : sheet) {
            if (child.first == "property")
                edit(child.second);
            else if (child.first == "group")
                for (auto& row : child.second)
                    if (row.first == "property")
                        edit(row.second);
        }
        return sheet;
    }

    ZMScreenBaseGraphicsItemElement& m_Item;
    ZMScreenEditorWidgetUndoRedo m_Stack;
    FixtureScreenWidget m_Widget;
    PlacedGraphicsItem m_Graphics;
};

// The stored value of key in the item's settings rows or its base part (its place and size).
inline QString storedValue(ZMScreenBaseGraphicsItemElement& item, const QString& key)
{
    ptree node;
    item.Save(node, {});
    for (const QString& row : storedChildren(node))
        if (row.startsWith(key + QLatin1Char('=')))
            return row.mid(key.size() + 1);
    return QStringLiteral("<missing>");
}

// A registered field of S found by display name, linked to end through the registry and written
// back: afterwards the element finds the link, stores it under key and clears it.
template <class S, class L>
void linkThroughRegistry(ZMScreenSettingsGraphicsItemElement<S>& element, const QString& name,
                         const std::string& key, LinkEnd& end)
{
    SCOPED_TRACE(name.toStdString());
    bool ok = false;
    L field = attributes::GetValue<S, L>(&element.GetSettings(), name, &ok);
    ASSERT_TRUE(ok);
    field.AddLink(element.GetID(), end.GetID(), ZMLinkType::property, tdIN, dtDINT, false,
                  QStringLiteral("sub"), QString(), QString(), false);
    attributes::SetValue<S, L>(&element.GetSettings(), name, std::move(field), &ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(element.GetLink(element.GetID(), end.GetID(), QStringLiteral("sub")), nullptr);
    ptree node;
    element.Save(node, std::string());
    bool stored = false;
    for (const auto& child : node)
        if (child.first == "property" && child.second.get("<xmlattr>.name", "") == key)
            stored = child.second.count("link") == 1;
    EXPECT_TRUE(stored) << key;
    element.ClearLinks();
    EXPECT_EQ(element.GetLink(element.GetID(), end.GetID(), QStringLiteral("sub")), nullptr);
}

// The registry of S as "display name:link type", in registration order.
template <class S> QStringList registryOf()
{
    QStringList out;
    for (const attributes::Attr& attr : attributes::GetAttributesArr<S>())
        out << attr.name + QLatin1Char(':') + attr.type;
    return out;
}

// Links every registered field of S through the registry by its display name.
template <class S>
void linkEveryRegisteredField(ZMScreenSettingsGraphicsItemElement<S>& element,
                              const std::vector<std::string>& keys, LinkEnd& end)
{
    const std::vector<attributes::Attr> attrs = attributes::GetAttributesArr<S>();
    ASSERT_EQ(attrs.size(), keys.size());
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        const QString& type = attrs[i].type;
        if (type == QLatin1String("ZMLinkColor"))
            linkThroughRegistry<S, ZMLinkColor>(element, attrs[i].name, keys[i], end);
        else if (type == QLatin1String("ZMLinkInt"))
            linkThroughRegistry<S, ZMLinkInt>(element, attrs[i].name, keys[i], end);
        else if (type == QLatin1String("ZMLinkBool"))
            linkThroughRegistry<S, ZMLinkBool>(element, attrs[i].name, keys[i], end);
        else if (type == QLatin1String("ZMLinkDouble"))
            linkThroughRegistry<S, ZMLinkDouble>(element, attrs[i].name, keys[i], end);
        else
            linkThroughRegistry<S, ZMLinkString>(element, attrs[i].name, keys[i], end);
    }
}

// The display names of an item's linkable fields in the order its link operations visit them,
// as a stored file gives them back: every registered field linked to end under one subname, the
// item saved and a new item of typeId loaded from that node, then the links taken from it one by
// one by RemoveLink(end, every subname), which takes them from the first field holding one.
template <class S> QStringList linkWalkOf(ItemProject& project, int typeId, LinkEnd& end)
{
    auto* linked = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(project.Add(typeId));
    auto* loaded = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(project.Add(typeId));
    if (!linked || !loaded) {
        ADD_FAILURE() << "no element of the settings class " << typeId;
        return {};
    }
    const std::vector<attributes::Attr> attrs = attributes::GetAttributesArr<S>();
    const auto each = [&](auto&& visit) {
        for (const attributes::Attr& attr : attrs) {
            if (attr.type == QLatin1String("ZMLinkColor"))
                visit(attr.name, ZMLinkColor());
            else if (attr.type == QLatin1String("ZMLinkInt"))
                visit(attr.name, ZMLinkInt());
            else if (attr.type == QLatin1String("ZMLinkBool"))
                visit(attr.name, ZMLinkBool());
            else if (attr.type == QLatin1String("ZMLinkDouble"))
                visit(attr.name, ZMLinkDouble());
            else
                visit(attr.name, ZMLinkString());
        }
    };
    each([&](const QString& name, auto tag) {
        using L = decltype(tag);
        bool ok = false;
        L field = attributes::GetValue<S, L>(&linked->GetSettings(), name, &ok);
        field.LoadLink(loaded->GetID(), end.GetID(), ZMLinkType::property, tdIN, dtDINT, false,
                       QStringLiteral("sub"), QString(), QString());
        attributes::SetValue<S, L>(&linked->GetSettings(), name, std::move(field), &ok);
    });
    ptree node;
    linked->Save(node, std::string());
    linked->ClearLinks();
    loaded->Load(node, std::string());
    QStringList order;
    for (std::size_t step = 0; step <= attrs.size(); ++step) {
        QStringList before;
        each([&](const QString& name, auto tag) {
            using L = decltype(tag);
            bool ok = false;
            if (attributes::GetValue<S, L>(&loaded->GetSettings(), name, &ok).IsLinks())
                before << name;
        });
        if (!loaded->RemoveLink(end.GetID(), QString(), ZMLinkRemoveCmd::property))
            break;
        QStringList after;
        each([&](const QString& name, auto tag) {
            using L = decltype(tag);
            bool ok = false;
            if (attributes::GetValue<S, L>(&loaded->GetSettings(), name, &ok).IsLinks())
                after << name;
        });
        for (const QString& name : before)
            if (!after.contains(name))
                order << name;
    }
    return order;
}

// The element class of a settings class's items.
template <class S> const std::type_info* elementOf()
{
    return &typeid(ZMScreenSettingsGraphicsItemElement<S>);
}

// A type id and the element class both factories build for it.
struct KindElement
{
    int typeId;
    const std::type_info* element;
};

// The kinds of consecutive type ids from first, one element class each.
inline std::vector<KindElement>
consecutiveKinds(int first, std::initializer_list<const std::type_info*> elements)
{
    std::vector<KindElement> kinds;
    for (const std::type_info* element : elements)
        kinds.push_back({first++, element});
    return kinds;
}

// The kinds of element classes that serve several type ids each.
inline std::vector<KindElement>
sharedKinds(const std::vector<std::pair<std::vector<int>, const std::type_info*>>& classes)
{
    std::vector<KindElement> kinds;
    for (const auto& [typeIds, element] : classes)
        for (int typeId : typeIds)
            kinds.push_back({typeId, element});
    return kinds;
}

// The type ids first to last.
inline std::vector<int> idRange(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// Each kind made by the screen's factory, as the editor places it (handed value), and by the
// project's factory, as a load makes it (of the element library when not empty): both are the
// kind's element class, and the placed one carries its type id (and the library).
inline void expectBothFactoriesBuild(const std::vector<KindElement>& kinds,
                                     const QString& library = QString(),
                                     const std::any& value = std::any())
{
    long id = 900;
    for (const auto& [typeId, element] : kinds) {
        SCOPED_TRACE(typeId);
        std::unique_ptr<ZMScreenBaseGraphicsItemElement> placed(
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                nullptr, ZMElementType::Screen_Graphics_Item, id++, QStringLiteral("P"), typeId,
                library, value, false, nullptr));
        std::unique_ptr<ZMCoreBaseElement> loaded(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, id++, QStringLiteral("L"), typeId,
            library, false));
        ASSERT_NE(placed, nullptr);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(typeid(*placed), *element);
        EXPECT_EQ(typeid(*loaded), *element);
        EXPECT_EQ(placed->GetSubtype(), typeId);
        if (!library.isEmpty()) {
            EXPECT_EQ(placed->GetElementPosition(), library);
        }
    }
}

// The description of a settings object's sheet.
template <class S> ptree described(const S& settings = S())
{
    ptree sheet;
    settings.GetProperties(sheet);
    return sheet;
}

// The groups and root rows of a description in order, as "group(rows)" or "/key"; other nodes
// (the events) by their name.
inline QStringList layoutOf(const ptree& sheet)
{
    QStringList layout;
    for (const auto& child : sheet) {
        if (child.first == "group")
            layout << QString::fromStdString(child.second.get("<xmlattr>.title", "")) +
                          QStringLiteral("(%1)").arg(child.second.count("property"));
        else if (child.first == "property")
            layout << QString::fromStdString("/" + child.second.get("<xmlattr>.name", ""));
        else
            layout << QString::fromStdString(child.first);
    }
    return layout;
}

// The layout of a settings object's description.
template <class S> QStringList sheetLayout(const S& settings = S())
{
    return layoutOf(described(settings));
}

// The keys of one group of a description, in order.
inline QStringList groupKeys(const ptree& sheet, const std::string& title)
{
    QStringList keys;
    for (const auto& child : sheet)
        if (child.first == "group" && child.second.get("<xmlattr>.title", "") == title)
            for (const auto& row : child.second)
                if (row.first == "property")
                    keys << QString::fromStdString(row.second.get("<xmlattr>.name", ""));
    return keys;
}

// A "property" row of an edited description under parent (a group or the root).
inline void addSheetRow(ptree& parent, const char* key, const char* value)
{
    ptree& property = parent.add_child("property", ptree());
    property.put("<xmlattr>.name", key);
    property.put("<xmlattr>.value", value);
}

// One sheet edit: the row key of a new item of typeId given value.
struct SheetEdit
{
    int typeId;
    const char* key;
    const char* value;
};

// The sheet's row key of the item, shown in an editor, given value: the item stores stored (the
// value itself when null) in one undo step, one undo brings the old value back and one redo the
// edited one again.
inline void expectEditUndoable(ZMScreenBaseGraphicsItemElement& item, const char* key,
                               const char* value, const char* stored = nullptr)
{
    const QString storedKey = QString::fromLatin1(key);
    const QString edited = QString::fromUtf8(stored != nullptr ? stored : value);
    const QString before = storedValue(item, storedKey);
    EditedItem editor(item);
    editor.Edit(key, value);
    EXPECT_EQ(storedValue(item, storedKey), edited);
    ASSERT_EQ(editor.Stack().undoCount(), 1);
    ASSERT_TRUE(editor.Stack().undo());
    EXPECT_EQ(storedValue(item, storedKey), before);
    ASSERT_TRUE(editor.Stack().redo());
    EXPECT_EQ(storedValue(item, storedKey), edited);
}

// Each edit on a new item of the project (of the element library when not empty), as
// expectEditUndoable.
inline void expectEditsUndoable(ItemProject& project, const std::vector<SheetEdit>& edits,
                                const QString& library = QString())
{
    for (const SheetEdit& e : edits) {
        SCOPED_TRACE(std::to_string(e.typeId) + " " + e.key);
        expectEditUndoable(*project.Add(e.typeId, library), e.key, e.value);
    }
}

// The registry entries and stored keys of the linkable rows most items end with: the Rotation
// group's two, then the common rows' three.
inline QStringList rotationRegistry()
{
    return {"Rotation | Rotation Start:ZMLinkBool", "Rotation | Rotation Angle:ZMLinkDouble"};
}
inline QStringList commonRegistry()
{
    return {"Transparency:ZMLinkInt", "Visibility:ZMLinkBool", "Tooltip:ZMLinkString"};
}
inline std::vector<std::string> rotationKeys()
{
    return {"rotation_start", "rotation_angle"};
}
inline std::vector<std::string> commonKeys()
{
    return {"transparency", "visibility", "tooltip"};
}

// The lists one after another.
inline std::vector<std::string> joinedKeys(std::initializer_list<std::vector<std::string>> lists)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

// A new item of typeId (of the element library when not empty) is S's element, S's registry is
// names (a second item registers nothing more), and each registered field, linked through the
// registry by its display name, is stored under its key of keys. Returns the item; null (a
// failure) when it is not S's element.
template <class S>
ZMScreenSettingsGraphicsItemElement<S>*
expectRegistryLinks(ItemProject& project, int typeId, const QStringList& names,
                    const std::vector<std::string>& keys, LinkEnd& end,
                    const QString& library = QString())
{
    SCOPED_TRACE(typeId);
    auto* item =
        dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(project.Add(typeId, library));
    if (item == nullptr) {
        ADD_FAILURE() << "no element of the settings class";
        return nullptr;
    }
    project.Add(typeId, library);
    EXPECT_EQ(registryOf<S>(), names);
    linkEveryRegisteredField(*item, keys, end);
    return item;
}

} // namespace zm_test
