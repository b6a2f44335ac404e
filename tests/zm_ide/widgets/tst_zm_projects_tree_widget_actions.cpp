// The project tree's context menu and element actions over a real project: adding with the
// generated names and fixed sub-elements, the refused second workstation, deletion with its
// question and vetoes, copies made from a template, the menu's entries per node type, and the
// workstation's missing standard folders added back. Changes are saved and the project opened
// again where it matters.

#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include "core/base/izm_checking_delete_element.h"
#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_group_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_driver_family.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/dialogs/zm_create_by_template_dialog.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "kit/zm_spin_boxes.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>

namespace {

// A filter group that refuses to go while it is "in use".
class VetoingGroup : public ZMCoreGroupElement, public IZMCheckingDeleteElement
{
public:
    using ZMCoreGroupElement::ZMCoreGroupElement;
    // The refusal text goes out through reason, and aVetoInTheSubtreeKeepsEverything expects it
    // word for word in the error box, so the two strings have to change together.
    bool EnableDeleteElement(ZMCore*, QString& reason) override
    {
        reason = QStringLiteral("You cannot remove this filter because it is used in drivers.");
        return false;
    }
};

// Separators become "|" so that one comparison covers the entries, their order and their grouping.
// A submenu shows up only under its own title; its entries need another call on that action's
// menu().
QStringList texts(const QMenu* menu)
{
    QStringList list;
    for (QAction* action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return list;
}

// Walks a path such as "Add>Variable": "Add" is matched in this menu, then the rest, "Variable",
// is looked up in Add's submenu. A missing step, or a step before the last that has no submenu,
// gives nullptr.
QAction* find(QMenu* menu, const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('>'));
    for (QAction* action : menu->actions()) {
        if (action->text() != parts.first())
            continue;
        // The last step returns the action as it is, whether it is disabled or carries a submenu.
        // The tests rely on both: they ask isEnabled() of a greyed "Delete" and menu() of "Add".
        if (parts.size() == 1)
            return action;
        // The first action with the matching text decides; a later one of the same text is not
        // tried.
        return action->menu() ? find(action->menu(), parts.mid(1).join(QLatin1Char('>'))) : nullptr;
    }
    return nullptr;
}

// Waits for the next create-by-template dialog, enters count and presses OK (or Cancel).
void answerTemplateDialog(int count, bool ok)
{
    // Has to be called before the entry is triggered. The dialog runs its own event loop inside
    // the trigger, so only a timer that is already running can reach it.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    // The timer is captured by value because this function has returned long before the first
    // tick; using it as the context object also ends the connection together with the timer.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, count, ok] {
        auto* dialog = qobject_cast<ZMCreateByTemplateDialog*>(QApplication::activeModalWidget());
        // Ticks that come before the dialog is up, or while another modal widget is active, change
        // nothing and the polling goes on.
        if (!dialog)
            return;
        // Stopped before the click, so that no further tick can answer a second dialog.
        // deleteLater is used because the timer is still inside its own timeout signal here.
        timer->stop();
        timer->deleteLater();
        // The count is entered for Cancel as well, so a cancelled run also shows that an entered
        // count has no effect without OK.
        dialog->findChild<ZMSpinBox*>(QStringLiteral("sbCount"))->setValue(count);
        dialog->findChild<QPushButton*>(ok ? QStringLiteral("pbOK") : QStringLiteral("pbCancel"))
            ->click();
    });
    timer->start();
}

} // namespace

// Each test function gets its own core and tree from init and loses them in cleanup. A test
// changes the project in one of two ways: through a menu entry with trigger, or straight in the
// core with Add, which has to be followed by UpdateModel and expandAll before the new rows can be
// found and clicked.
class ProjectsTreeWidgetActionsTest : public QObject
{
    Q_OBJECT

private:
    // Goes down one level with the whole name, so it also finds names that contain a slash, which
    // at() would cut into two steps.
    QModelIndex child(const QModelIndex& parent, const QString& name)
    {
        return zm_ide_test::childRow(m_pTree->Model(), parent, name);
    }
    // Every "/" in the path is one level of the tree. The tests read an invalid index as "there is
    // no such row".
    QModelIndex at(const QString& path)
    {
        return zm_ide_test::rowAt(m_pTree->Model(), path.split(QLatin1Char('/')));
    }
    // The pointer belongs to the current core and is dead after reopen(); look the element up
    // again by its path then.
    ZMCoreBaseElement* element(const QString& path) { return m_pTree->Model()->Get(at(path)); }
    QMenu* menuOf(const QString& path) { return menuAt(at(path)); }
    // The menu is built for a point in the viewport, not for an index, so the row must have a
    // place on screen: its parents have to be expanded, and it is scrolled into view before its
    // rectangle is taken.
    QMenu* menuAt(const QModelIndex& index)
    {
        m_pTree->TreeView()->scrollTo(index);
        QMenu* menu = m_pTree->BuildContextMenu(m_pTree->TreeView()->visualRect(index).center());
        // Callers never delete the menu; cleanup does. The list holds QPointers, so a menu that
        // was destroyed in the meantime reads as null there.
        m_lMenus.append(menu);
        return menu;
    }
    bool trigger(const QString& path, const QString& entry) { return trigger(at(path), entry); }
    // True means that the entry was found and triggered, not that it achieved anything: the
    // refused second workstation also returns true. Entries that ask a question block in here
    // until it is answered, so the answer must be set up beforehand.
    bool trigger(const QModelIndex& index, const QString& entry)
    {
        QAction* action = find(menuAt(index), entry);
        if (!action)
            return false;
        action->trigger();
        return true;
    }
    // Replaces m_pCore by a new core read from the saved file, which proves that a change reached
    // the file and not only memory. Element pointers and model indexes taken before the call are
    // invalid afterwards; the tests carry names across instead. The rows are not expanded again
    // here.
    void reopen()
    {
        const QString file = m_Dir.filePath(QStringLiteral("saved.zm_scada_prj"));
        QVERIFY(m_pCore->ZMSave(ZMCore::kIDEVersion, file, false));
        // The tree must let go of the core before it is deleted, since its model hands out the
        // core's elements.
        m_pTree->SetCore(nullptr);
        delete m_pCore;
        // The id container is one instance for the whole process and does not go with the core, so
        // it is released on its own, after the old core and before the new one is made. cleanup
        // keeps the same order.
        ZMCoreIDContainer::releaseInstance();
        m_pCore = new ZMCore;
        QVERIFY2(m_pCore->ZMOpen(file, false, nullptr), qPrintable(m_pCore->GetLastSError()));
        m_pTree->SetCore(m_pCore);
    }

    // A driver group "PLC" beside the variables, with one read/write tag per name.
    QList<ZMCoreBaseElement*> addTags(const QStringList& names)
    {
        ZMCoreBaseElement* station = element("Objects/Pump station");
        ZMCoreBaseElement* group = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            station, ZMElementType::Group_Read_Write_Driver, -1, QString(), -1);
        station->Add(group);
        group->SetName(QStringLiteral("PLC"));
        QList<ZMCoreBaseElement*> tags;
        for (const QString& name : names) {
            ZMCoreBaseElement* tag = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                group, ZMElementType::Read_Write_Driver_Tag, -1, QString(), -1);
            group->Add(tag);
            tag->SetName(name);
            tags << tag;
        }
        // The elements were added past the tree widget, so the model has to be refreshed, and the
        // new rows expanded so that menuAt can hit them.
        m_pTree->UpdateModel();
        m_pTree->TreeView()->expandAll();
        return tags;
    }
    // Both halves of a link that brings the variable at path the value of giver, as a drop
    // between two tree rows makes them.
    static bool feed(ZMCoreBaseElement* variable, ZMCoreBaseElement* giver, const QString& subname)
    {
        // The variable gets a tdIN link with the giver's id, the giver a tdOUT link with the
        // variable's id, both under the same subname. The result is false when either element has
        // no link interface or either AddLink fails; a failed first half leaves the second unmade.
        auto* in = dynamic_cast<IZMCoreElementLinksInterface*>(variable);
        auto* out = dynamic_cast<IZMCoreElementLinksInterface*>(giver);
        return in && out &&
               in->AddLink(giver->GetID(), ZMLinkType::element_link, tdIN, dtREAL, false, subname,
                           QString(), false) &&
               out->AddLink(variable->GetID(), ZMLinkType::element_link, tdOUT, dtREAL, false,
                            subname, QString(), false);
    }
    // The delete question over the row at path, answered with Cancel; the row stays.
    QString deleteQuestion(const QString& path)
    {
        // The answer is armed before the trigger, because the question blocks inside it.
        auto cancel = zm_ide_test::answerNextBox(QMessageBox::Cancel);
        if (!trigger(path, "Delete"))
            return QStringLiteral("no Delete entry");
        // The question runs modal inside the entry; it was answered when the entry returned.
        return cancel->shown ? cancel->text : QStringLiteral("no question");
    }

    zm_ide_test::SettingsStore m_Store;
    QTemporaryDir m_Dir;
    ZMCore* m_pCore = nullptr;
    ZMProjectsTreeWidget* m_pTree = nullptr;
    QList<QPointer<QMenu>> m_lMenus;
    const QString kVariables = QStringLiteral("Objects/Pump station/Variables");

private slots:
    // QSignalSpy stores signal arguments as QVariants, so the list type of onNewElements must be
    // registered before the first spy records it.
    void initTestCase() { qRegisterMetaType<ChildElements_t>("ChildElements_t"); }

    void init()
    {
        // The project opened is a copy of the fixture in the temporary folder, so what a test
        // changes or saves does not reach the fixture itself.
        m_pCore = new ZMCore;
        QVERIFY2(
            m_pCore->ZMOpen(zm_ide_test::fixtureCopy(m_Dir.path(), "pump_station"), false, nullptr),
            qPrintable(m_pCore->GetLastSError()));
        m_pTree = new ZMProjectsTreeWidget;
        m_pTree->resize(400, 800);
        m_pTree->SetCore(m_pCore);
        // The tree is really shown and fully expanded because menus and double clicks are aimed at
        // the rectangles of its rows.
        m_pTree->show();
        m_pTree->TreeView()->expandAll();
    }

    void cleanup()
    {
        // The menus go first, while the tree that built them still exists. Deleting a null pointer
        // does nothing, so entries already destroyed do no harm.
        for (const QPointer<QMenu>& menu : std::as_const(m_lMenus))
            delete menu.data();
        m_lMenus.clear();
        // The tree goes before the core it displays, as in reopen, where it is detached before the
        // core is deleted.
        delete m_pTree;
        delete m_pCore;
        ZMCoreIDContainer::releaseInstance();
        ZMProjectsTreeWidgetContainer::releaseInstance();
    }

    void menusOfferWhatTheNodeTypeAllows()
    {
        QCOMPARE(texts(menuOf("Objects")),
                 QStringList({"Add", "|", "Collapse", "|", "Collapse all", "Expand all"}));
        // "ARM" is offered although the project already has a workstation; the refusal comes only
        // when the entry is triggered, see aSecondWorkstationIsRefused.
        QCOMPARE(texts(find(menuOf("Objects"), "Add")->menu()), QStringList{"ARM"});
        QCOMPARE(texts(menuOf("Objects/Pump station")),
                 QStringList({"Add", "Rename", "Delete", "|", "Collapse", "|", "Collapse all",
                              "Expand all"}));
        QCOMPARE(texts(find(menuOf(kVariables), "Add")->menu()),
                 QStringList({"Variable", "|", "Group"}));
        // A leaf offers neither Expand nor Collapse; a variable without links no link menu.
        QCOMPARE(texts(menuOf(kVariables + "/Pump")),
                 QStringList({"Rename", "Edit", "Delete", "|", "Collapse all", "Expand all"}));
        // Expand or Collapse is chosen from the row's state when the menu is built, so a new menu
        // has to be built after collapsing; the earlier one would still say "Collapse".
        m_pTree->TreeView()->collapse(at(kVariables));
        QVERIFY(find(menuOf(kVariables), "Expand"));
    }

    void addMakesElementsWithTheirNamesAndSubElements()
    {
        QSignalSpy added(m_pTree, &ZMProjectsTreeWidget::onNewElements);
        // Opening may have left the flag in either state; cleared here, it can only be set again
        // by the add below.
        m_pCore->SetModified(false);
        QVERIFY(trigger(kVariables, "Add>Variable"));
        QCOMPARE(added.count(), 1);
        // The signal's first argument is the list of new elements: one "Add" gives one signal with
        // one element in it.
        const auto list = added.takeFirst().at(0).value<ChildElements_t>();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first()->GetType(), ZMElementType::Channel);
        QVERIFY(!list.first()->GetName().isEmpty());
        QVERIFY(m_pCore->IsModified());
        QVERIFY(at(kVariables + "/" + list.first()->GetName()).isValid());
        // Kept as a string because the element itself is gone after reopen().
        const QString name = list.first()->GetName();

        // The data sources with a Modbus TCP driver: the driver comes with its two status
        // elements.
        ZMCoreBaseElement* station = element("Objects/Pump station");
        ZMCoreBaseElement* sources = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            station, ZMElementType::Sources_Destinations, -1, QString(), -1);
        station->Add(sources);
        m_pTree->UpdateModel();
        m_pTree->TreeView()->expandAll();
        // Names with a slash ("Net/RS protocols"): the rows are looked up step by step.
        const QModelIndex sourcesRow = child(at("Objects/Pump station"), sources->GetName());
        QVERIFY(trigger(sourcesRow, "Add>Net/RS protocols"));
        m_pTree->TreeView()->expandAll();
        ZMCoreBaseElement* protocols = sources->GetChildren().first().data();
        // The row is looked up again instead of using sourcesRow, since an index is only good
        // until the model changes and the add has just changed it.
        QVERIFY(trigger(
            child(child(at("Objects/Pump station"), sources->GetName()), protocols->GetName()),
            "Add>MODBUS TCP"));
        ZMCoreBaseElement* driver = protocols->GetChildren().first().data();
        // Both status elements come with the driver from the single "Add", and their order is part
        // of what is checked.
        QCOMPARE(driver->GetChildren().size(), 2);
        QCOMPARE(driver->GetChildren().at(0)->GetType(), ZMElementType::Modbus_Failure);
        QCOMPARE(driver->GetChildren().at(1)->GetType(), ZMElementType::Modbus_Error);

        reopen();
        QVERIFY(at(kVariables + "/" + name).isValid());
    }

    // The row of element, depth first.
    QModelIndex rowOf(const ZMCoreBaseElement* element)
    {
        // Finds the row by the element's address, so slashes in a name or two rows of the same
        // name do not matter.
        return zm_ide_test::elementRow(m_pTree->Model(), element);
    }
    // Triggers entry of element's menu; the children element has afterwards.
    ChildElements_sp_t after(ZMCoreBaseElement* element, const QString& entry)
    {
        // A row under a collapsed parent has no rectangle to click, and earlier steps may have
        // added rows, so everything is expanded each time.
        m_pTree->TreeView()->expandAll();
        // A missing entry gives an empty list, which fails the size or isEmpty check at the caller
        // with that family's name.
        if (!trigger(rowOf(element), entry))
            return {};
        return element->GetChildren();
    }

    // Each data-source family as its row makes it: the category's menu adds the driver with its
    // status variables (or the group), the driver's the group (or the tags), the group's each
    // tag, and a tag's "Create by Template" copies it.
    void eachFamilyIsAddedAndCopiedAsItsRowSays()
    {
        ZMCoreBaseElement* station = element("Objects/Pump station");
        ZMCoreBaseElement* sources = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            station, ZMElementType::Sources_Destinations, -1, QString(), -1);
        station->Add(sources);
        // The family table holds the source text of a caption, while find compares the text shown,
        // so the caption is translated in the tree widget's context first.
        const auto captionOf = [](const ZMDriverFamilyKind& kind) {
            return QStringLiteral("Add>") +
                   QCoreApplication::translate("ZMProjectsTreeWidget", kind.caption);
        };
        // The cases come from the table itself, so a family added there is tested without a change
        // here.
        for (const ZMDriverFamily& family : GetDriverFamilies()) {
            const QByteArray name(family.name);
            ZMCoreBaseElement* category = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
                sources, family.category, -1, QString(), -1);
            sources->Add(category);
            m_pTree->UpdateModel();
            // A family without a driver starts with its group directly under the category. The
            // group is dereferenced then, so such a family must have one.
            const ZMDriverFamilyKind& top = family.driver ? *family.driver : *family.group;
            ChildElements_sp_t made = after(category, captionOf(top));
            // The category is new and empty, so exactly one child may be there after the add.
            QVERIFY2(made.size() == 1 && made.first()->GetType() == top.type, name);
            ZMCoreBaseElement* holder = made.first().data();
            if (family.driver) {
                QVERIFY2(holder->GetChildren().size() == int(family.status.size()), name);
                // The status elements must stand in the order of the table, because they are
                // compared by position.
                for (std::size_t i = 0; i < family.status.size(); ++i)
                    QCOMPARE(holder->GetChildren().at(int(i))->GetType(), family.status[i]->type);
                // Only a group with a caption has an entry of its own. Without one, holder stays
                // the driver and the tags are added straight into it.
                if (family.group && family.group->caption) {
                    made = after(holder, captionOf(*family.group));
                    // The new group is the last child, as the driver already holds its status
                    // elements: with two of them the group is the third child.
                    QVERIFY2(!made.isEmpty() && made.last()->GetType() == family.group->type, name);
                    holder = made.last().data();
                }
            }
            for (const ZMDriverFamilyKind* tag : family.tags) {
                made = after(holder, captionOf(*tag));
                QVERIFY2(!made.isEmpty() && made.last()->GetType() == tag->type, tag->typeName);
                // The letter T in a kind's entries marks those whose menu has "Create by
                // Template"; for the others the add alone is checked.
                if (!std::strchr(tag->entries, 'T'))
                    continue;
                // Counted after the tag was added: a driver with two status elements and one tag
                // has 3 children, and two copies must make it 5.
                const int before = holder->GetChildren().size();
                answerTemplateDialog(2, true);
                // What after() returns here are the children of the tag, not of its holder, so the
                // copies are counted on holder itself.
                made = after(made.last().data(), "Create by Template");
                QVERIFY2(holder->GetChildren().size() == before + 2, tag->typeName);
                QCOMPARE(holder->GetChildren().last()->GetType(), tag->type);
            }
        }
    }

    // The fixture's workstation holds only its screens and variables: Add offers the other
    // standard folders, each with its standard contents, and no longer one that is there.
    void theWorkstationOffersItsMissingFolders()
    {
        const QString station = QStringLiteral("Objects/Pump station");
        QCOMPARE(texts(find(menuOf(station), "Add")->menu()),
                 QStringList({"Programs", "Diagnostics and Service", "Message Dictionaries",
                              "Resources", "Users"}));
        m_pCore->SetModified(false);
        QVERIFY(trigger(station, "Add>Programs"));
        QVERIFY(trigger(station, "Add>Users"));
        QVERIFY(m_pCore->IsModified());
        // A folder that exists is no longer offered, and the rest keep their order: five entries
        // less Programs and Users leave three.
        QCOMPARE(texts(find(menuOf(station), "Add")->menu()),
                 QStringList({"Diagnostics and Service", "Message Dictionaries", "Resources"}));
        // The rows of the new folders have to be visible before their own menus can be opened.
        m_pTree->TreeView()->expandAll();
        // The new folders take what they are for.
        QVERIFY(trigger(station + "/Programs", "Add>Program ST"));
        ZMCoreBaseElement* users = element(station + "/Users");
        QVERIFY(users);
        // The folder arrives filled: first the default group with its one user, then a standard
        // group. Later tests address the two by these positions.
        QCOMPARE(users->GetChildren().size(), 2);
        QCOMPARE(users->GetChildren().at(0)->GetType(), ZMElementType::Default_Users);
        QCOMPARE(users->GetChildren().at(0)->GetChildren().size(), 1);
        QCOMPARE(users->GetChildren().at(0)->GetChildren().at(0)->GetType(),
                 ZMElementType::Default_User);
        QCOMPARE(users->GetChildren().at(1)->GetType(), ZMElementType::Group_Users);
        QVERIFY(trigger(station, "Add>Message Dictionaries"));
        ZMCoreBaseElement* dictionaries = element(station + "/Message Dictionaries");
        QVERIFY(dictionaries);
        QCOMPARE(dictionaries->GetChildren().size(), 1);
        QCOMPARE(dictionaries->GetChildren().at(0)->GetType(),
                 ZMElementType::Message_System_Dictionary);

        reopen();
        m_pTree->TreeView()->expandAll();
        // The one child is the ST program added above, so both the folder and its contents were
        // saved.
        QCOMPARE(element(station + "/Programs")->GetChildren().size(), 1);
        QVERIFY(at(station + "/Users").isValid());
        // Three of the five folders are there now, which leaves two, and this list is built from
        // the file that was read back.
        QCOMPARE(texts(find(menuOf(station), "Add")->menu()),
                 QStringList({"Diagnostics and Service", "Resources"}));
    }

    // The default group and its last user cannot be renamed or deleted away; standard groups
    // and users can.
    void usersOfferWhatTheirPlaceAllowsAndTheLastDefaultUserStays()
    {
        const QString users = QStringLiteral("Objects/Pump station/Users");
        QVERIFY(trigger("Objects/Pump station", "Add>Users"));
        m_pTree->TreeView()->expandAll();
        // The names are generated, so the paths are put together from positions. The element at
        // path must exist and have a child at index.
        const auto childPath = [this](const QString& path, int index) {
            return path + QLatin1Char('/') + element(path)->GetChildren().at(index)->GetName();
        };
        const QString defaults = childPath(users, 0);
        const QString standard = childPath(users, 1);
        const QString defaultUser = childPath(defaults, 0);
        // Keeps just the four entries in question; the expand and collapse entries depend on the
        // state of the row and would only disturb the comparison.
        const auto rows = [](QMenu* menu) {
            QStringList own;
            for (const QString& text : texts(menu))
                if (text == "Add" || text == "Edit" || text == "Rename" || text == "Delete")
                    own << text;
            return own;
        };
        QCOMPARE(rows(menuOf(users)), QStringList{"Add"});
        QCOMPARE(texts(find(menuOf(users), "Add")->menu()), QStringList{"Users"});
        // The default group has no "Add", so its users cannot be increased from the menu.
        QCOMPARE(rows(menuOf(defaults)), QStringList{"Edit"});
        QCOMPARE(rows(menuOf(standard)), QStringList({"Add", "Edit", "Rename", "Delete"}));
        QCOMPARE(texts(find(menuOf(standard), "Add")->menu()), QStringList{"User"});
        QVERIFY(trigger(standard, "Add>User"));
        m_pTree->TreeView()->expandAll();
        QCOMPARE(rows(menuOf(childPath(standard, 0))), QStringList({"Edit", "Rename", "Delete"}));
        QVERIFY(find(menuOf(childPath(standard, 0)), "Delete")->isEnabled());

        QCOMPARE(rows(menuOf(defaultUser)), QStringList({"Edit", "Rename", "Delete"}));
        // For the last default user the entry is present but greyed, so find must return it and
        // isEnabled() must be false; a missing entry would be a different result.
        QVERIFY(!find(menuOf(defaultUser), "Delete")->isEnabled());
        // A project file may hold a second default user: then either may go.
        ZMCoreBaseElement* group = element(defaults);
        // Added straight to the core, since the menu of the default group offers no way to do it.
        group->Add(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            group, ZMElementType::Default_User, -1, QString(), -1));
        m_pTree->UpdateModel();
        m_pTree->TreeView()->expandAll();
        // The state is decided when a menu is built, hence the new menu after every change.
        QVERIFY(find(menuOf(defaultUser), "Delete")->isEnabled());
        auto yes = zm_ide_test::answerNextBox(QMessageBox::Yes);
        QVERIFY(trigger(defaultUser, "Delete"));
        QVERIFY(yes->shown);
        QCOMPARE(group->GetChildren().size(), 1);
        // The user that was added second has moved to index 0 and is now the last one, so its
        // "Delete" is greyed in turn.
        QVERIFY(!find(menuOf(childPath(defaults, 0)), "Delete")->isEnabled());
    }

    // A screen added where the project has none is its start screen; any later one is not.
    void theFirstScreenAddedIsTheStartScreen()
    {
        const QString screens = QStringLiteral("Objects/Pump station/Screens");
        ZMCoreBaseElement* root = element(screens);
        // Captures root by reference because root is set to another element after reopen(); a copy
        // would still point into the deleted core.
        const auto isStart = [&root](int index) {
            auto* screen = dynamic_cast<ZMCoreScreenElement*>(root->GetChildren().at(index).data());
            return screen && screen->GetSettings().getSetAsStart();
        };
        QVERIFY(trigger(screens, "Add>Screen"));
        // The fixture brings one screen, "Overview", so the new one stands at index 1.
        QCOMPARE(root->GetChildren().size(), 2);
        QVERIFY(!isStart(1));
        // Both names are put into the list before the first deletion, while index 1 still exists;
        // read inside the loop, the second lookup would run past the end.
        for (const QString& name :
             {QStringLiteral("Overview"), root->GetChildren().at(1)->GetName()}) {
            auto yes = zm_ide_test::answerNextBox(QMessageBox::Yes);
            QVERIFY(trigger(screens + "/" + name, "Delete"));
            QVERIFY(yes->shown);
        }
        QVERIFY(root->GetChildren().isEmpty());
        // The folder is empty now, so the first of these two must become the start screen and the
        // second must not.
        QVERIFY(trigger(screens, "Add>Screen"));
        QVERIFY(trigger(screens, "Add>Screen"));
        QCOMPARE(root->GetChildren().size(), 2);
        QVERIFY(isStart(0));
        QVERIFY(!isStart(1));
        reopen();
        root = element(screens);
        QVERIFY(isStart(0));
        QVERIFY(!isStart(1));
    }

    void aSecondWorkstationIsRefused()
    {
        QSignalSpy added(m_pTree, &ZMProjectsTreeWidget::onNewElements);
        m_pCore->SetModified(false);
        auto box = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QVERIFY(trigger("Objects", "Add>ARM"));
        QVERIFY(box->shown);
        QCOMPARE(box->title, QString("Warning"));
        QCOMPARE(box->text, QString("So far, only one ARM can be created!"));
        // The refusal must leave no trace: no signal about new elements, and the project still
        // counts as unmodified.
        QCOMPARE(added.count(), 0);
        QVERIFY(!m_pCore->IsModified());
    }

    void deletionAsksFirst()
    {
        // onBeforeDeleteElements may come only after Yes: the count stays 0 after Cancel and is 1
        // after the confirmed deletion.
        QSignalSpy before(m_pTree, &ZMProjectsTreeWidget::onBeforeDeleteElements);
        auto cancel = zm_ide_test::answerNextBox(QMessageBox::Cancel);
        QVERIFY(trigger(kVariables + "/Valve", "Delete"));
        QCOMPARE(cancel->text, QString("Do you want to remove the selected items?"));
        QVERIFY(at(kVariables + "/Valve").isValid());
        QCOMPARE(before.count(), 0);

        auto yes = zm_ide_test::answerNextBox(QMessageBox::Yes);
        QVERIFY(trigger(kVariables + "/Valve", "Delete"));
        QVERIFY(yes->shown);
        QCOMPARE(before.count(), 1);
        QVERIFY(!at(kVariables + "/Valve").isValid());
        QVERIFY(m_pCore->IsModified());
        reopen();
        QVERIFY(!at(kVariables + "/Valve").isValid());
        // "Pump" is looked up as well, so that the missing "Valve" cannot be explained by a
        // project that came back empty.
        QVERIFY(at(kVariables + "/Pump").isValid());
    }

    void aVetoInTheSubtreeKeepsEverything()
    {
        // Must stand before the factory is asked for a Group_Filters below, so that the element it
        // makes there is a VetoingGroup. Being a local object, the registration lasts until the
        // end of this test.
        const ZMTreeNodeElementRegistration<VetoingGroup> vetoing{ZMElementType::Group_Filters};
        ZMCoreBaseElement* variables = element(kVariables);
        ZMCoreBaseElement* group = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            variables, ZMElementType::Group_Channels, -1, QString(), -1);
        variables->Add(group);
        // The vetoing group sits inside an ordinary variable group, and it is the outer one that
        // gets deleted; the veto is only noticed if the check goes down into the children.
        group->Add(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            group, ZMElementType::Group_Filters, -1, QString(), -1));
        m_pTree->UpdateModel();
        m_pTree->TreeView()->expandAll();
        QSignalSpy before(m_pTree, &ZMProjectsTreeWidget::onBeforeDeleteElements);
        auto question = zm_ide_test::answerNextBox(QMessageBox::Yes);
        QVERIFY(trigger(kVariables + "/" + group->GetName(), "Delete"));
        QTRY_VERIFY(question->shown);
        // The error box is a second box and gets its own answer, armed only after the question was
        // answered. It is waited for with QTRY_VERIFY, which keeps events running until it has
        // been shown.
        auto error = zm_ide_test::answerNextBox(QMessageBox::Ok);
        QTRY_VERIFY(error->shown);
        QCOMPARE(error->title, QString("Error"));
        QCOMPARE(error->text,
                 QString("You cannot remove this filter because it is used in drivers."));
        // The veto is asked before anything is announced, so listeners are not told of a deletion
        // that does not take place.
        QCOMPARE(before.count(), 0);
        QVERIFY(at(kVariables + "/" + group->GetName()).isValid());
    }

    // The question names every use that would lose its value: a screen element with its screen
    // and the property it shows, a driver tag by its place; Cancel keeps all of it.
    void deleteQuestionNamesTheScreenElementAndTheDriverTag()
    {
        ZMCoreBaseElement* valve = element(kVariables + "/Valve");
        auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(valve);
        // The half a screen element's property link leaves at the variable (the element keeps
        // its own half in its property).
        QVERIFY(links->AddLink(5, ZMLinkType::property, tdOUT, dtBOOL, false, "Visibility",
                               QString(), false));
        // This link points the other way, tdIN at the valve, so the question has to list incoming
        // and outgoing links alike.
        QVERIFY(feed(valve, addTags({"Level"}).first(), "Level"));
        // The expected text has the plain question, an empty line, a heading and then one line per
        // link, in the order in which the links were added.
        QCOMPARE(
            deleteQuestion(kVariables + "/Valve"),
            QString("Do you want to remove the selected items?\n\n"
                    "They are in use; these links go with them:\n"
                    "\"Valve\" is linked to the element with the id 5 (its \"Visibility\") on the "
                    "screen \"Overview\".\n"
                    "\"Valve\" is linked to \"PLC\" -> \"Level\"."));
        QVERIFY(at(kVariables + "/Valve").isValid());
        // Cancel leaves both records at the variable, the property link and the one from the tag.
        QCOMPARE(links->GetLinks().GetLinkRecords().size(), 2);
        // Without uses the question stays the plain one.
        QCOMPARE(deleteQuestion(kVariables + "/Pump"),
                 QString("Do you want to remove the selected items?"));
    }

    // A long list is cut after ten uses, the rest counted; links between elements that go
    // together are no uses.
    void deleteQuestionListsTenUsesAndCountsTheRest()
    {
        QStringList names;
        // Two digits filled with "0" give T01 to T12.
        for (int k = 1; k <= 12; ++k)
            names << QStringLiteral("T%1").arg(k, 2, 10, QLatin1Char('0'));
        const QList<ZMCoreBaseElement*> tags = addTags(names);
        ZMCoreBaseElement* pump = element(kVariables + "/Pump");
        // All twelve tags feed the same variable, so "Pump" alone has twelve uses: ten are listed
        // and two are counted.
        for (ZMCoreBaseElement* tag : tags)
            QVERIFY(feed(pump, tag, QString()));
        // The empty string stands for the blank line, which split('\n') yields between the two
        // line breaks after the question.
        QStringList expected{"Do you want to remove the selected items?", QString(),
                             "They are in use; these links go with them:"};
        for (int k = 1; k <= 10; ++k)
            expected << QStringLiteral("\"Pump\" is linked to \"PLC\" -> \"T%1\".")
                            .arg(k, 2, 10, QLatin1Char('0'));
        expected << "... and 2 more.";
        QCOMPARE(deleteQuestion(kVariables + "/Pump").split('\n'), expected);

        // A group whose two variables feed each other, one of them fed by a tag.
        ZMCoreBaseElement* variables = element(kVariables);
        ZMCoreBaseElement* group = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            variables, ZMElementType::Group_Channels, -1, QString(), -1);
        variables->Add(group);
        group->SetName(QStringLiteral("Tanks"));
        QList<ZMCoreBaseElement*> tanks;
        for (const char* name : {"Tank1", "Tank2"}) {
            tanks << ZMTreeNodeElementsFactory::GetNewTreeNodeElement(group, ZMElementType::Channel,
                                                                      -1, QString(), -1);
            group->Add(tanks.last());
            tanks.last()->SetName(QLatin1String(name));
        }
        // "Tank1" feeds "Tank2", and both would go with the group, so this link must not appear in
        // the question.
        QVERIFY(feed(tanks.at(1), tanks.at(0), QString()));
        // T01 now feeds "Pump" as well as "Tank1". Only the link to "Tank1" may be listed, because
        // "Pump" is not among the elements to be deleted.
        QVERIFY(feed(tanks.at(0), tags.first(), QString()));
        m_pTree->UpdateModel();
        m_pTree->TreeView()->expandAll();
        QCOMPARE(deleteQuestion(kVariables + "/Tanks"),
                 QString("Do you want to remove the selected items?\n\n"
                         "They are in use; these links go with them:\n"
                         "\"Tank1\" is linked to \"PLC\" -> \"T01\"."));
    }

    void deletingAnElementTakesItsLinksFromTheFarEnds()
    {
        // This pointer is used again after the deletion, which is possible because "Pump" stays;
        // only "Valve" goes.
        auto* pump = dynamic_cast<IZMCoreElementLinksInterface*>(element(kVariables + "/Pump"));
        ZMCoreBaseElement* valve = element(kVariables + "/Valve");
        auto* valveLinks = dynamic_cast<IZMCoreElementLinksInterface*>(valve);
        QVERIFY(pump->AddLink(valve->GetID(), ZMLinkType::element_link, tdIN, dtREAL, false,
                              "Valve", QString(), false));
        QVERIFY(valveLinks->AddLink(element(kVariables + "/Pump")->GetID(),
                                    ZMLinkType::element_link, tdOUT, dtREAL, false, "Valve",
                                    QString(), false));
        auto yes = zm_ide_test::answerNextBox(QMessageBox::Yes);
        QVERIFY(trigger(kVariables + "/Valve", "Delete"));
        // "Pump" had just the one link, its half of the pair with "Valve". That half must be gone
        // although only "Valve" was deleted.
        QVERIFY(!pump->IsLinks());
    }

    void createByTemplateMakesNumberedCopiesWithoutLinks()
    {
        ZMCoreBaseElement* variables = element(kVariables);
        // A read/write tag among the variables' siblings would not pass the menu; the tag lives
        // in a driver group as in a real project.
        ZMCoreBaseElement* station = element("Objects/Pump station");
        ZMCoreBaseElement* group = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            station, ZMElementType::Group_Read_Write_Driver, -1, QString(), -1);
        station->Add(group);
        ZMCoreBaseElement* tag = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            group, ZMElementType::Read_Write_Driver_Tag, -1, QString(), -1);
        group->Add(tag);
        tag->SetName(QStringLiteral("Tag"));
        ZMCoreBaseElement* clash = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            group, ZMElementType::Read_Write_Driver_Tag, -1, QString(), -1);
        group->Add(clash);
        // Differs from the first copy's name, "Tag_1", only in case, so that the copy has to step
        // aside if names are compared without regard to case.
        clash->SetName(QStringLiteral("TAG_1"));
        auto* rw = dynamic_cast<ZMCoreDriverRWTagElement*>(tag);
        QVERIFY(rw);
        // The original gets a link so that a copy that took it over would be noticed.
        QVERIFY(rw->AddLink(variables->GetChildren().first()->GetID(), ZMLinkType::element_link,
                            tdOUT, dtREAL, false, "Tag", QString(), false));
        m_pTree->UpdateModel();
        m_pTree->TreeView()->expandAll();
        const QString path = "Objects/Pump station/" + group->GetName() + "/Tag";

        answerTemplateDialog(2, false);
        QVERIFY(trigger(path, "Create by Template"));
        // Still "Tag" and "TAG_1": the count of 2 entered before Cancel made nothing.
        QCOMPARE(group->GetChildren().size(), 2);

        QSignalSpy added(m_pTree, &ZMProjectsTreeWidget::onNewElements);
        answerTemplateDialog(3, true);
        QVERIFY(trigger(path, "Create by Template"));
        // The three copies are announced with one signal, not one each.
        QCOMPARE(added.count(), 1);
        QStringList names;
        for (const auto& child : group->GetChildren())
            names << child->GetName();
        // Traced for three copies: "Tag_1" is taken by "TAG_1" and becomes "Tag_1_1", while
        // "Tag_2" and "Tag_3" are free. The copies follow the elements that were there before.
        QCOMPARE(names, QStringList({"Tag", "TAG_1", "Tag_1_1", "Tag_2", "Tag_3"}));
        // Index 3 is "Tag_2", the second copy.
        auto* copy = dynamic_cast<ZMCoreDriverRWTagElement*>(group->GetChildren().at(3).data());
        QVERIFY(!copy->IsLinks());
        QVERIFY(rw->IsLinks());
        // The copy must have a link GUID of its own; with the original's, the two tags could not
        // be told apart by it.
        QVERIFY(copy->GetSettings().GetLinks().GetLinkGUID() !=
                rw->GetSettings().GetLinks().GetLinkGUID());
        const QString groupName = group->GetName(); // the elements go with the reopening
        reopen();
        QVERIFY(at("Objects/Pump station/" + groupName + "/Tag_3").isValid());
    }

    // The copies are named after the element as it was typed: a "%1" in its name stays, and the
    // number goes after it, where the copy of "Насос %1" was named "Насос 1_%2".
    void templateCopiesOfANameWithPercentSignsKeepIt()
    {
        ZMCoreBaseElement* station = element("Objects/Pump station");
        ZMCoreBaseElement* group = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            station, ZMElementType::Group_Read_Write_Driver, -1, QString(), -1);
        station->Add(group);
        ZMCoreBaseElement* tag = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            group, ZMElementType::Read_Write_Driver_Tag, -1, QString(), -1);
        group->Add(tag);
        // The name may hold percent signs, spaces and "#", but no slash, because the path below is
        // split at slashes.
        const QString name = QStringLiteral("Насос %1 50% #w#");
        tag->SetName(name);
        m_pTree->UpdateModel();
        m_pTree->TreeView()->expandAll();
        answerTemplateDialog(2, true);
        QVERIFY(
            trigger("Objects/Pump station/" + group->GetName() + "/" + name, "Create by Template"));
        QStringList names;
        for (const auto& child : group->GetChildren())
            names << child->GetName();
        QCOMPARE(names, QStringList({name, name + "_1", name + "_2"}));
    }

    // "Edit" in the menu of a row opens that element's editor, for every kind of row that offers
    // it but the plain folders of screens, programs, variables, filters and system variables: they
    // offer "Edit", "Rename" and "Delete" as the other folders do, and their "Edit" asks for no
    // editor, as they have none.
    void everyEditOfferedOpensTheElementsEditor()
    {
        const QList<ZMElementType> folders = {
            ZMElementType::Group_Screens, ZMElementType::Group_Programs,
            ZMElementType::Group_Channels, ZMElementType::Group_Filters,
            ZMElementType::Group_Diagnostics_And_Service};
        ZMCoreBaseElement* station = element("Objects/Pump station");
        const QModelIndex stationRow = at("Objects/Pump station");
        QList<ZMCoreBaseElement*> rows;
        // Runs over the whole range of numbers up to and including Undefined, so a kind placed
        // before it is covered without a list to maintain.
        for (int number = 0; number <= int(ZMElementType::Undefined); ++number) {
            const auto type = ZMElementType(number);
            // The menu is asked for by type alone, with the workstation as the place, so the
            // entries of a kind are known before an element of it is made.
            QMenu probe;
            m_pTree->GetProjectsTreeMenu(&probe, station, type, stationRow);
            if (!find(&probe, QStringLiteral("Edit")))
                continue;
            ZMCoreBaseElement* made =
                ZMTreeNodeElementsFactory::GetNewTreeNodeElement(station, type, -1, QString(), -1);
            QVERIFY2(made, qPrintable(QString::number(number)));
            // Every kind is put directly under the workstation, wherever it normally belongs; this
            // gives each one a row whose menu can be opened.
            station->Add(made);
            rows << made;
        }
        QVERIFY(!rows.isEmpty());
        m_pTree->UpdateModel();
        m_pTree->TreeView()->expandAll();
        QSignalSpy edit(m_pTree, &ZMProjectsTreeWidget::onWantEditElement);
        QStringList silent;
        QStringList opened;
        for (ZMCoreBaseElement* made : std::as_const(rows)) {
            // Emptied for each row, so that a signal from the row before cannot count for this
            // one.
            edit.clear();
            QVERIFY(trigger(rowOf(made), QStringLiteral("Edit")));
            // Opening means exactly one request, and it must carry this very element.
            const bool opens =
                edit.size() == 1 && edit.first().at(0).value<ZMCoreBaseElement*>() == made;
            // A folder is wrong as soon as it asks for an editor, any other kind when it does not
            // open its own. A folder that opens itself lands in opened, a filter without a request
            // in silent. The kinds are collected so that one failure message names them all.
            if (folders.contains(made->GetType()) ? !edit.isEmpty() : !opens)
                (opens ? opened : silent) << QString::number(int(made->GetType()));
        }
        QVERIFY2(silent.isEmpty(), qPrintable("\"Edit\" opens nothing for the kinds " +
                                              silent.join(QStringLiteral(", "))));
        QVERIFY2(opened.isEmpty(), qPrintable("\"Edit\" asks an editor of the folders " +
                                              opened.join(QStringLiteral(", "))));
        for (const ZMElementType group : folders) {
            QMenu menu;
            m_pTree->GetProjectsTreeMenu(&menu, station, group, stationRow);
            // The first entry is left out of the comparison, since only the three that follow are
            // the same for all these folders.
            QCOMPARE(texts(&menu).mid(1), QStringList({"Edit", "Rename", "Delete"}));
        }
        for (ZMCoreBaseElement* made : std::as_const(rows))
            station->Remove(made);
    }

    // "Rename" in the menu of a row opens the name for typing in place, for every kind of row
    // that offers it, and the name typed is the one stored; a filter keeps its new name across
    // saving and opening the project again.
    void renameFromTheMenuTakesTheNameAsTyped()
    {
        ZMCoreBaseElement* station = element("Objects/Pump station");
        const QModelIndex stationRow = at("Objects/Pump station");
        QList<ZMCoreBaseElement*> rows;
        for (int number = 0; number <= int(ZMElementType::Undefined); ++number) {
            const auto type = ZMElementType(number);
            QMenu probe;
            m_pTree->GetProjectsTreeMenu(&probe, station, type, stationRow);
            if (!find(&probe, QStringLiteral("Rename")))
                continue;
            ZMCoreBaseElement* made =
                ZMTreeNodeElementsFactory::GetNewTreeNodeElement(station, type, -1, QString(), -1);
            QVERIFY2(made, qPrintable(QString::number(number)));
            station->Add(made);
            rows << made;
        }
        m_pTree->UpdateModel();
        m_pTree->TreeView()->expandAll();
        ZMTreeView* view = m_pTree->TreeView();
        for (ZMCoreBaseElement* made : std::as_const(rows)) {
            const int number = int(made->GetType());
            // The spaces at both ends are deliberate: the name must be stored as typed, not
            // trimmed. The number keeps the names of the kinds apart.
            const QString typed = QStringLiteral(" Renamed %1 ").arg(number);
            QVERIFY2(trigger(rowOf(made), QStringLiteral("Rename")), qPrintable(typed));
            // The editor for typing in place is a child of the view's viewport. findChild returns
            // the first one it meets, so the editor of the row before must be gone by now.
            auto* editor = view->viewport()->findChild<QLineEdit*>();
            QVERIFY2(editor && editor->isVisible(),
                     qPrintable(QStringLiteral("no name to type for type %1").arg(number)));
            editor->setText(typed);
            QTest::keyClick(editor, Qt::Key_Return);
            // Return hands the name over through the event loop, so the result is waited for and
            // not read at once.
            QTRY_COMPARE(made->GetName(), typed);
            // The closed editor is destroyed later, and until then the next round could find it
            // and type into the wrong field.
            QTRY_VERIFY(!view->viewport()->findChild<QLineEdit*>());
        }
        // Most of those kinds stand elsewhere in a project file.
        for (ZMCoreBaseElement* made : std::as_const(rows))
            station->Remove(made);

        // The round through the file uses a filter in its proper place, inside a Filters folder,
        // unlike the rows above.
        ZMCoreBaseElement* filters = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            station, ZMElementType::Filters, -1, QString(), -1);
        station->Add(filters);
        ZMCoreBaseElement* filter = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            filters, ZMElementType::Filter, -1, QString(), -1);
        filters->Add(filter);
        const QString filtersName = filters->GetName();
        m_pTree->UpdateModel();
        view->expandAll();
        m_pCore->SetModified(false);
        QVERIFY(trigger(rowOf(filter), QStringLiteral("Rename")));
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Smoothing"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(filter->GetName(), QStringLiteral("Smoothing"));
        QVERIFY(m_pCore->IsModified());
        reopen();
        QVERIFY(at("Objects/Pump station/" + filtersName + "/Smoothing").isValid());
    }

    void aDoubleClickOnAVariableOpensItsDialog()
    {
        ZMMainTabViewWidget tabs;
        tabs.SetCore(m_pCore);
        connect(m_pTree, &ZMProjectsTreeWidget::onWantEditElement, &tabs,
                &ZMMainTabViewWidget::OnWantEditElement);
        QString shownName;
        // Polls for the dialog in the same way as answerTemplateDialog, and likewise has to run
        // before the double click, which does not return until the dialog is closed.
        auto* timer = new QTimer(this);
        timer->setInterval(5);
        connect(timer, &QTimer::timeout, this, [timer, &shownName] {
            auto* dialog = qobject_cast<ZMEditVariableDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            auto* name = dialog->findChild<ZMLineEdit*>(QStringLiteral("leName"));
            // The name is read before it is overwritten: it shows that the dialog was filled from
            // the clicked variable. If no dialog came, shownName stays empty and the comparison
            // below fails.
            shownName = name->text();
            name->setText(QStringLiteral("Main pump"));
            dialog->findChild<QPushButton*>(QStringLiteral("pbOK"))->click();
        });
        timer->start();
        const QModelIndex pump = at(kVariables + "/Pump");
        QTest::mouseDClick(m_pTree->TreeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           m_pTree->TreeView()->visualRect(pump).center());
        QCOMPARE(shownName, QString("Pump"));
        QCOMPARE(tabs.TabWidget()->count(), 1); // no tab for a variable
        // The name typed in the dialog must have reached the project, not just the row, so it is
        // looked for after saving and opening.
        reopen();
        QVERIFY(at(kVariables + "/Main pump").isValid());
        delete timer;
    }
};

// The class with Q_OBJECT is defined in this .cpp and not in a header, so its generated .moc has
// to be included after it.
QTEST_MAIN(ProjectsTreeWidgetActionsTest)
#include "tst_zm_projects_tree_widget_actions.moc"
