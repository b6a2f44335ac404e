// The project tree's context menu: built anew for every right-click from the clicked element's
// type. The table below is the structural rule of the tree: which types may be added under
// which node, and which of "Edit", "Rename", "Create by Template" and "Delete" a node offers; the
// data-source families' part comes from their rows (zm_driver_family.h). The Delete key follows
// the same rule.

#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_driver_family.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using T = ZMElementType;

// One row of the "Add" submenu. The caption pointer is borrowed, not copied, so it must stay valid
// as long as the static tables that hold these rows; string literals do.
struct AddEntry
{
    const char* caption; // nullptr: a separator
    T type;
    // Picks the translation context. It has to match the context named in the caption's
    // QT_TRANSLATE_NOOP, or the lookup finds nothing and the English text is shown.
    bool qobjectContext;
};

// 'E' Edit, 'R' Rename, 'T' Create by Template, 'D' Delete, in menu order.
struct MenuRule
{
    // One rule may serve several types. A type should stand in one rule only, since ruleOf() stops
    // at the first rule that names it.
    std::vector<T> nodes;
    // Empty means no "Add" submenu, except for the workstation and resources nodes, whose lists
    // are worked out from their children when the menu is built.
    std::vector<AddEntry> adds;
    // Must not be null: it is walked up to its terminator and searched with strchr. An empty
    // string offers none of the four.
    const char* entries;
};

// The null caption alone marks a separator; the menu loop moves on before it would read the type.
constexpr AddEntry kSeparator{nullptr, T::Undefined, false};

// Shared by the top folder and its groups, which is what lets groups nest to any depth. These
// lists are built at static initialisation and copied on the first call of fixedRules(), so no
// static initialiser elsewhere may ask for the rules.
const std::vector<AddEntry> kScreenAdds = {
    {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Screen"), T::Screen, false},
    kSeparator,
    {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Group"), T::Group_Screens, false}};
const std::vector<AddEntry> kProgramAdds = {
    {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Program ST"), T::Program_ST, false},
    {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Program FBD"), T::Program_FBD, false},
    kSeparator,
    {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Group"), T::Group_Programs, false}};
const std::vector<AddEntry> kVariableAdds = {
    {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Variable"), T::Channel, false},
    kSeparator,
    {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Group"), T::Group_Channels, false}};
const std::vector<AddEntry> kDiagnosticsAdds = {
    {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "System"), T::Sys_Var_System, false},
    {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Date and Time"), T::Sys_Var_DateTime, false},
    {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Message"), T::Sys_Var_Message, false},
    kSeparator,
    {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Group"), T::Group_Diagnostics_And_Service, false}};

// Family captions are looked up in the "ZMProjectsTreeWidget" context, so that is the context they
// must be marked for translation in.
AddEntry addEntryOf(const ZMDriverFamilyKind& kind)
{
    return {kind.caption, kind.type, false};
}

// Adds a rule for one family kind unless its type already has one: the first rule added wins, so
// the order of families decides which one defines a shared kind.
void addRule(std::vector<MenuRule>& table, const ZMDriverFamilyKind& kind,
             std::vector<AddEntry> adds)
{
    // The table already holds the fixed rules when the families are added, so a fixed rule also
    // outranks a family's row for the same type.
    for (const MenuRule& rule : table) {
        if (std::find(rule.nodes.begin(), rule.nodes.end(), kind.type) != rule.nodes.end())
            return; // a kind two families share
    }
    // A kind with nothing to add and no entries gets no rule at all; ruleOf() then returns null
    // for it, which gives the same menu as an empty rule.
    if (!adds.empty() || *kind.entries)
        table.push_back({{kind.type}, std::move(adds), kind.entries});
}

// The data-source families' rules, from their rows: a category offers each family's driver (its
// group where it has none) and only Delete; a driver its group where the group is offered, its
// tags otherwise; an offered group its tags, then a group where groups nest.
void addDriverFamilyRules(std::vector<MenuRule>& table)
{
    // Categories are gathered apart because several families may share one: each family appends
    // its top kind to the same rule, which is complete only after the loop.
    std::vector<MenuRule> categories;
    for (const ZMDriverFamily& family : GetDriverFamilies()) {
        // A family must have a driver or a group; with neither, this would dereference null.
        const ZMDriverFamilyKind& top = family.driver ? *family.driver : *family.group;
        // Comparing the first node is enough, since each category rule is made below with exactly
        // one.
        auto category = std::find_if(categories.begin(), categories.end(), [&](const MenuRule& r) {
            return r.nodes.front() == family.category;
        });
        // The iterator that insert() returns is used because growing the vector may invalidate the
        // old one.
        if (category == categories.end())
            category = categories.insert(categories.end(), {{family.category}, {}, "D"});
        category->adds.push_back(addEntryOf(top));

        std::vector<AddEntry> tags;
        for (const ZMDriverFamilyKind* tag : family.tags)
            tags.push_back(addEntryOf(*tag));
        // A group without a caption exists but is not offered: the tags then go straight under the
        // driver, and the group gets no rule here.
        const bool groupOffered = family.group && family.group->caption;
        if (family.driver)
            addRule(table, *family.driver,
                    groupOffered ? std::vector<AddEntry>{addEntryOf(*family.group)} : tags);
        if (groupOffered) {
            // With tags A and B and an offered group G that nests, the driver offers G, and G
            // offers A, B, a separator and G again. If groups do not nest, G offers only A and B.
            std::vector<AddEntry> adds = tags;
            if (family.nestedGroups) {
                adds.push_back(kSeparator);
                adds.push_back(addEntryOf(*family.group));
            }
            addRule(table, *family.group, std::move(adds));
        }
        // Tags take no children, so their rules carry only the entries of their rows.
        for (const ZMDriverFamilyKind* kind : family.tags)
            addRule(table, *kind, {});
        // Status kinds are put in no "Add" list here, so the menu cannot create them, but their
        // nodes still offer what their rows allow.
        for (const ZMDriverFamilyKind* kind : family.status)
            addRule(table, *kind, {});
    }
    // Appended without the duplicate check of addRule(), so a category type must not also have a
    // rule earlier in the table: ruleOf() would find that one and the family's drivers would not
    // be offered.
    table.insert(table.end(), categories.begin(), categories.end());
}

// The rules of the kinds outside the data-source families.
const std::vector<MenuRule>& fixedRules()
{
    // The order of letters is the order in the menu: "RED" shows Rename, Edit, Delete, while "ERD"
    // shows Edit, Rename, Delete. The resources node has no row here, and the workstation's adds
    // are empty, because both lists depend on the children present.
    static const std::vector<MenuRule> table = {
        {{T::Objects}, {{QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "ARM"), T::ARM, false}}, ""},
        {{T::ARM}, {}, "RD"},
        {{T::Graphic_Objects}, kScreenAdds, ""},
        {{T::Screen}, {}, "RED"},
        {{T::Programs}, kProgramAdds, ""},
        {{T::Program_ST, T::Program_FBD}, {}, "RED"},
        {{T::Channels}, kVariableAdds, ""},
        {{T::Channel}, {}, "RED"},
        {{T::Message_Dictionaries},
         {{QT_TRANSLATE_NOOP("QObject", "Message Dictionary"), T::Message_Dictionary, true},
          {QT_TRANSLATE_NOOP("QObject", "Message Dictionary (bit 8)"), T::Message_Dictionary_Bit8,
           true},
          {QT_TRANSLATE_NOOP("QObject", "Message Dictionary (bit 16)"), T::Message_Dictionary_Bit16,
           true},
          {QT_TRANSLATE_NOOP("QObject", "Message Dictionary (bit 32)"), T::Message_Dictionary_Bit32,
           true},
          {QT_TRANSLATE_NOOP("QObject", "Message Dictionary (Border Crossings)"),
           T::Message_Dictionary_Border_Crossings, true}},
         ""},
        {{T::Message_System_Dictionary}, {}, "ER"},
        {{T::Message_Dictionary, T::Message_Dictionary_Bit8, T::Message_Dictionary_Bit16,
          T::Message_Dictionary_Bit32, T::Message_Dictionary_Border_Crossings},
         {},
         "ERD"},
        {{T::Library_Resources_Texts, T::Library_Resources_Images, T::Library_Resources_SVGs,
          T::Library_Resources_Video},
         {},
         "ERD"},
        // A plain folder offers "Edit" as every folder does; having no editor, it opens none.
        {{T::Group_Screens}, kScreenAdds, "ERD"},
        {{T::Group_Programs}, kProgramAdds, "ERD"},
        {{T::Group_Channels}, kVariableAdds, "ERD"},
        {{T::Group_Resources_Texts},
         {{QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Texts Library"), T::Library_Resources_Texts,
           false}},
         "D"},
        {{T::Group_Resources_Images},
         {{QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Images Library"), T::Library_Resources_Images,
           false}},
         "D"},
        {{T::Group_Resources_SVGs},
         {{QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "SVGs Library"), T::Library_Resources_SVGs,
           false}},
         "D"},
        {{T::Group_Resources_Video},
         {{QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Video Library"), T::Library_Resources_Video,
           false}},
         "D"},
        {{T::Group_Filters},
         {{QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Filter"), T::Filter, false},
          kSeparator,
          {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Group"), T::Group_Filters, false}},
         "ERD"},
        {{T::Sources_Destinations},
         {{QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Custom Drivers"), T::Custom_Drivers, false},
          {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Net/RS protocols"), T::Net_RS_Protocols,
           false},
          {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Databases"), T::Databases, false},
          {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Generators"), T::Generator_Source, false}},
         ""},
        {{T::Controllers},
         {{QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Dezedo-A"), T::Dezedo_A_1, false}},
         "D"},
        {{T::Users}, {{QT_TRANSLATE_NOOP("QObject", "Users"), T::Group_Users, true}}, ""},
        {{T::Group_Users}, {{QT_TRANSLATE_NOOP("QObject", "User"), T::Standard_User, true}}, "ERD"},
        {{T::Standard_User, T::Default_User}, {}, "ERD"},
        {{T::Default_Users}, {}, "E"},
        {{T::Filters},
         {{QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Filter"), T::Filter, false},
          {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Group"), T::Group_Filters, false}},
         "D"},
        {{T::Filter}, {}, "RED"},
        {{T::Diagnostics_And_Service}, kDiagnosticsAdds, ""},
        {{T::Group_Diagnostics_And_Service}, kDiagnosticsAdds, "ERD"},
        {{T::Sys_Var_System, T::Sys_Var_DateTime, T::Sys_Var_Message}, {}, "RED"},
    };
    return table;
}

const std::vector<MenuRule>& rules()
{
    // Built once, on first use, so the family rows are read a single time and later changes to
    // them would not reach the menu.
    static const std::vector<MenuRule> table = [] {
        // A copy, with the fixed rules first, which gives them precedence over the families'.
        std::vector<MenuRule> all = fixedRules();
        addDriverFamilyRules(all);
        return all;
    }();
    return table;
}

// Null means the type has no rule, and callers must allow for it. The pointer leads into the
// static table, so it stays valid after the call.
const MenuRule* ruleOf(T type)
{
    for (const MenuRule& rule : rules()) {
        for (T node : rule.nodes) {
            if (node == type)
                return &rule;
        }
    }
    return nullptr;
}

// The resources node offers each resource group only while it holds none of that type.
std::vector<AddEntry> resourceAdds(const ZMCoreBaseElement* resources)
{
    static const AddEntry all[] = {
        {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Texts"), T::Group_Resources_Texts, false},
        {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Images"), T::Group_Resources_Images, false},
        {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "SVG"), T::Group_Resources_SVGs, false},
        {QT_TRANSLATE_NOOP("ZMProjectsTreeWidget", "Video"), T::Group_Resources_Video, false}};
    std::vector<AddEntry> adds;
    // The result keeps this table's order, not the children's: with Texts and Video present,
    // Images and then SVG are offered. Only direct children count.
    for (const AddEntry& entry : all) {
        bool present = false;
        for (const auto& child : resources->GetChildren())
            present = present || child->GetType() == entry.type;
        if (!present)
            adds.push_back(entry);
    }
    return adds;
}

// The workstation offers each of its standard folders while it holds none of that type (a
// project stored without one could not get it back otherwise), in the order a new workstation
// has them.
std::vector<AddEntry> workstationAdds(const ZMCoreBaseElement* workstation)
{
    static const AddEntry all[] = {
        {QT_TRANSLATE_NOOP("QObject", "Graphic Objects"), T::Graphic_Objects, true},
        {QT_TRANSLATE_NOOP("QObject", "Programs"), T::Programs, true},
        {QT_TRANSLATE_NOOP("QObject", "Variables"), T::Channels, true},
        {QT_TRANSLATE_NOOP("QObject", "Diagnostics and Service"), T::Diagnostics_And_Service, true},
        {QT_TRANSLATE_NOOP("QObject", "Message Dictionaries"), T::Message_Dictionaries, true},
        {QT_TRANSLATE_NOOP("QObject", "Resources"), T::Resources, true},
        {QT_TRANSLATE_NOOP("QObject", "Users"), T::Users, true}};
    std::vector<AddEntry> adds;
    // A workstation that lacks only its programs folder is offered just "Programs"; one that has
    // all seven yields an empty list, and the "Add" submenu is left out.
    for (const AddEntry& entry : all) {
        bool present = false;
        for (const auto& child : workstation->GetChildren())
            present = present || child->GetType() == entry.type;
        if (!present)
            adds.push_back(entry);
    }
    return adds;
}

// Whether "Delete" is enabled for element of type: the last default user stays.
bool deleteEnabled(T type, const ZMCoreBaseElement* element)
{
    // Other types are not restricted here, and without an element or parent there are no siblings
    // to count, so the answer is yes. OffersDelete() rejects a missing parent before it asks.
    if (type != T::Default_User || !element || !element->GetParent())
        return true;
    // Counts all children of the parent, whatever their type: with one the entry is disabled, with
    // two either may go.
    return element->GetParent()->GetChildren().size() > 1;
}

// Translates at each menu build rather than when the tables are made, so the static tables do not
// freeze the language of their first use.
QString caption(const AddEntry& entry)
{
    return QCoreApplication::translate(entry.qobjectContext ? "QObject" : "ZMProjectsTreeWidget",
                                       entry.caption);
}

} // namespace

// Packs what a menu action must remember, because the triggered slots are given neither the
// clicked index nor the type.
QVariant make_MenuInfo(const QModelIndex& index, ZMElementType type)
{
    return QVariant::fromValue(MenuInfo{index, type});
}

// Reads back what make_MenuInfo() stored in the action that was triggered. It works only inside a
// slot run by that action's signal; otherwise sender() names no action and a default MenuInfo
// comes back, which the caller has to expect.
MenuInfo ZMProjectsTreeWidget::senderInfo()
{
    ZM_ASSERT(m_pCore && "zm_ide/widgets/zm_projects_tree_widget_menu: no project");
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || !action->data().canConvert<MenuInfo>())
        return MenuInfo{};
    return action->data().value<MenuInfo>();
}

// Fills the menu it is given and returns that same pointer: first the "Add" submenu, then the
// entries of the type's rule. The element may be null, in which case the lists that depend on
// children are not computed.
QMenu* ZMProjectsTreeWidget::GetProjectsTreeMenu(QMenu* menu, ZMCoreBaseElement* element,
                                                 ZMElementType type, const QModelIndex& index)
{
    const MenuRule* rule = ruleOf(type);
    std::vector<AddEntry> adds = rule ? rule->adds : std::vector<AddEntry>{};
    if (type == T::Resources && element)
        adds = resourceAdds(element);
    else if (type == T::ARM && element)
        adds = workstationAdds(element);
    if (!adds.empty()) {
        QMenu* add = menu->addMenu(tr("Add"));
        for (const AddEntry& entry : adds) {
            // Must come before caption(), since a separator has no text to translate or type to
            // add.
            if (!entry.caption) {
                add->addSeparator();
                continue;
            }
            QAction* action = add->addAction(caption(entry));
            // The index is the clicked node, under which the new element goes; the type is that of
            // the element to add, not of the node.
            action->setData(make_MenuInfo(index, entry.type));
            connect(action, &QAction::triggered, this, &ZMProjectsTreeWidget::OnAddElementAction);
        }
    }
    // Checked only after "Add" is built, because the resources node gets its "Add" list without
    // having a fixed rule.
    if (!rule)
        return menu;
    for (const char* c = rule->entries; *c; ++c) {
        QAction* action = nullptr;
        switch (*c) {
        case 'E':
            action = menu->addAction(tr("Edit"));
            // The slot is overloaded; the empty qOverload picks the version without arguments, as
            // a bare member pointer would be ambiguous.
            connect(action, &QAction::triggered, this,
                    qOverload<>(&ZMProjectsTreeWidget::OnEditElementAction));
            break;
        case 'R':
            action = menu->addAction(tr("Rename"));
            connect(action, &QAction::triggered, this,
                    &ZMProjectsTreeWidget::OnRenameElementAction);
            break;
        case 'T':
            action = menu->addAction(tr("Create by Template"));
            connect(action, &QAction::triggered, this,
                    &ZMProjectsTreeWidget::OnCreateByTemplateAction);
            break;
        // Takes 'D', and also any letter not handled above, so a new letter in the rules needs its
        // own case or it will show as "Delete".
        default:
            action = menu->addAction(tr("Delete"));
            connect(action, &QAction::triggered, this,
                    &ZMProjectsTreeWidget::OnDeleteElementAction);
            // Greyed out rather than left out when the last default user must stay. The Delete key
            // asks the same function, so menu and key agree.
            action->setEnabled(deleteEnabled(type, element));
            break;
        }
        // Only "Create by Template" carries a type, that of the clicked node; the other entries go
        // by the index.
        action->setData(make_MenuInfo(index, *c == 'T' ? type : T::Undefined));
    }
    return menu;
}

// The keyboard's version of the menu rule. An element without a parent is never offered for
// deletion; otherwise its rule needs a 'D' and the entry must be enabled. A default users folder,
// with "E", gives false, and so does its only user despite "ERD".
bool ZMProjectsTreeWidget::OffersDelete(ZMCoreBaseElement* element) const
{
    if (!element || !element->GetParent())
        return false;
    const MenuRule* rule = ruleOf(element->GetType());
    return rule && std::strchr(rule->entries, 'D') && deleteEnabled(element->GetType(), element);
}

// One press can come here twice. Qt first sends ShortcutOverride, and accepting it makes Qt
// deliver the key as a normal KeyPress instead of firing a shortcut; the deletion waits for that
// second event.
bool ZMProjectsTreeWidget::followDeleteKey(QEvent* event)
{
    const bool overriding = event->type() == QEvent::ShortcutOverride;
    if (!overriding && event->type() != QEvent::KeyPress)
        return false;
    // Valid only after the check above: both event types that pass it are QKeyEvents.
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's Delete is the same key.
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    // Delete with Shift, Ctrl or Alt is left alone; Shift+Delete is a cut binding on some
    // platforms, which followClipboardKey() answers.
    if (key->key() != Qt::Key_Delete || held != Qt::NoModifier || !m_pProjectsTreeModel)
        return false;
    const QModelIndex current = m_pTreeView->currentIndex();
    // With no current row or no offered delete the event is not accepted, so the key stays free
    // for others.
    if (!OffersDelete(m_pProjectsTreeModel->Get(current)))
        return false;
    // The key is the view's: an editor's Delete shortcut of the window never sees it.
    if (overriding)
        event->accept();
    else
        askAndDelete(current);
    return true;
}

// Ctrl+C is the item view's own: it copies the row's name as text, which goes into code and
// fields.
bool ZMProjectsTreeWidget::followClipboardKey(QEvent* event)
{
    // The same two steps as for Delete: claim the key at ShortcutOverride, then answer it at
    // KeyPress.
    const bool overriding = event->type() == QEvent::ShortcutOverride;
    if (!overriding && event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Compares with the platform's own bindings, so alternatives such as Shift+Insert count as
    // paste where the platform has them.
    const bool paste = key->matches(QKeySequence::Paste);
    if (!paste && !key->matches(QKeySequence::Cut))
        return false;
    // Claimed whatever row is current, so a paste or cut shortcut of the window does not act while
    // the key is meant for the tree.
    if (overriding) {
        event->accept();
        return true;
    }
    ZMCoreBaseElement* current =
        m_pProjectsTreeModel ? m_pProjectsTreeModel->Get(m_pTreeView->currentIndex()) : nullptr;
    const QString name = current ? current->GetName() : QString();
    // Shown directly and not through refuse(), which stays silent when the reason repeats: here
    // each press gets its answer, and the remembered drop refusal is untouched.
    zm_drops::ShowRefusal(
        this, paste ? tr("The project tree pastes no elements (Ctrl+C there copies only a name as "
                         "text): make elements under \"%1\" with \"Add\" in its right-click "
                         "menu, and copies of a register, tag, generator or query with its "
                         "\"Create by Template\".")
                          .arg(name)
                    : tr("The project tree cuts no elements: \"%1\" stays. Delete it with the "
                         "Delete key, and make elements where they are to go with \"Add\" in "
                         "the right-click menu there.")
                          .arg(name));
    return true;
}

// Adds "Delete connections" for an element that has links and otherwise returns the menu
// unchanged. A null element fails the cast and takes the same way out.
QMenu* ZMProjectsTreeWidget::GetProjectsTreeLinksMenu(QMenu* menu, ZMCoreBaseElement* element,
                                                      ZMElementType, const QModelIndex&)
{
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(element);
    if (!links || !links->IsLinks())
        return menu;
    // Needs the element's own entries to be in the menu already; a node that offers none gets no
    // separator here.
    if (!menu->actions().isEmpty())
        menu->addSeparator();
    auto* sub = new QMenu(tr("Delete connections"), this);
    menu->addMenu(sub);
    QAction* all = sub->addAction(tr("All"));
    // -1 stands for all links; the actions below carry a link's position, counted from 0.
    all->setData(QVariant::fromValue(DeleteLinkHolder_t{element, -1}));
    connect(all, &QAction::triggered, this, &ZMProjectsTreeWidget::OnDeleteLink);
    sub->addSeparator();
    const int count = links->GetLinks().GetLinkRecords().size();
    // The number is the link's place in the record list as it is now, so it holds only while that
    // list is unchanged between opening the menu and choosing from it.
    for (int i = 0; i < count; ++i) {
        QAction* action = sub->addAction(links->GetToolTip(true, i));
        action->setData(QVariant::fromValue(DeleteLinkHolder_t{element, i}));
        connect(action, &QAction::triggered, this, &ZMProjectsTreeWidget::OnDeleteLink);
    }
    return menu;
}

// Makes the whole menu for the row at pos, in viewport coordinates, without showing it. Null means
// there is no row there, so a click on empty space opens nothing.
QMenu* ZMProjectsTreeWidget::BuildContextMenu(const QPoint& pos)
{
    const QModelIndex index = m_pTreeView->indexAt(pos);
    if (!index.isValid())
        return nullptr;
    ZM_ASSERT(m_pProjectsTreeModel && "zm_ide/widgets/zm_projects_tree_widget_menu: no model");
    ZMCoreBaseElement* element = m_pProjectsTreeModel->Get(index);
    // A row without an element counts as Undefined and still gets the expand and collapse entries
    // below.
    const ZMElementType type = element ? element->GetType() : T::Undefined;
    const bool children = m_pTreeView->model()->hasChildren(index);
    const bool expanded = m_pTreeView->isExpanded(index);
    auto* menu = new QMenu(this);
    // The menu is shown without waiting for it to close, so nobody is left to delete it
    // afterwards; it deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Must run before the links menu, which looks at the actions already present to decide on its
    // separator.
    GetProjectsTreeMenu(menu, element, type, index);
    GetProjectsTreeLinksMenu(menu, element, type, index);
    if (children) {
        menu->addSeparator();
        if (expanded)
            connect(menu->addAction(tr("Collapse")), &QAction::triggered, this,
                    &ZMProjectsTreeWidget::OnCollapseSelected);
        else
            connect(menu->addAction(tr("Expand")), &QAction::triggered, this,
                    &ZMProjectsTreeWidget::OnExpandSelected);
    }
    // QMenu hides a leading separator by default, so a leaf that offers nothing else starts
    // directly with "Collapse all".
    menu->addSeparator();
    connect(menu->addAction(tr("Collapse all")), &QAction::triggered, this,
            &ZMProjectsTreeWidget::OnCollapseAll);
    connect(menu->addAction(tr("Expand all")), &QAction::triggered, this,
            &ZMProjectsTreeWidget::OnExpandAll);
    return menu;
}

void ZMProjectsTreeWidget::OnCustomContextMenu(const QPoint& pos)
{
    // popup() returns at once, unlike exec(), so the menu must outlive this call and cannot be a
    // local object.
    if (QMenu* menu = BuildContextMenu(pos))
        menu->popup(m_pTreeView->viewport()->mapToGlobal(pos));
}

// Deletes nothing itself: it takes the element and link number from the chosen action and passes
// them on by signal, -1 included, so the receiver has to tell "all" from a single link.
void ZMProjectsTreeWidget::OnDeleteLink()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || !action->data().canConvert<DeleteLinkHolder_t>())
        return;
    const DeleteLinkHolder_t holder = action->data().value<DeleteLinkHolder_t>();
    emit onDeleteLink(holder.element, holder.link);
}
