// The project tree's element actions: adding (with the fixed sub-elements some types always
// have), opening an editor, renaming in place, deleting after a question and the veto of
// elements still in use, creating copies from a template, starting a drag, expanding and
// collapsing.

#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include "core/base/izm_driver_tag_element.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_checking_delete.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/base/zm_driver_family.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/dialogs/zm_create_by_template_dialog.h"
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_treeview.h"
#include "zm_ide/widgets/zm_element_uses.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_tree_deletion_history.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>

namespace {

using T = ZMElementType;

// These are the groups that addElements fills with a library at once and whose contents
// OnAddElementAction opens afterwards. A type added here also needs its own case in libraryOf.
bool isResourceGroup(T type)
{
    return type == T::Group_Resources_Texts || type == T::Group_Resources_Images ||
           type == T::Group_Resources_SVGs || type == T::Group_Resources_Video;
}

// Expects a type that passed isResourceGroup. The default case serves Group_Resources_Video, but
// any other type without a case would also get the video library, with no error.
T libraryOf(T group)
{
    switch (group) {
    case T::Group_Resources_Texts:
        return T::Library_Resources_Texts;
    case T::Group_Resources_Images:
        return T::Library_Resources_Images;
    case T::Group_Resources_SVGs:
        return T::Library_Resources_SVGs;
    default:
        return T::Library_Resources_Video;
    }
}

// The search starts at element itself, so the root passed in is returned as it is. Null comes back
// for a null element or one that has no Graphic_Objects above it.
ZMCoreBaseElement* screensRoot(ZMCoreBaseElement* element)
{
    while (element && element->GetType() != T::Graphic_Objects)
        element = element->GetParent();
    return element;
}

// The names of parent's children, upper-cased: the copies' names are compared without letter case.
QSet<QString> siblingNames(const ZMCoreBaseElement* parent)
{
    QSet<QString> names;
    names.reserve(parent->GetChildren().size());
    for (const auto& child : parent->GetChildren())
        names.insert(child->GetName().toUpper());
    return names;
}

// "%1_%2", with "_k" appended again while a sibling bears the name (letter case ignored).
QString freeCopyName(const QSet<QString>& taken, const QString& base, int k)
{
    // One pass: a "%1" in the name stays as it is.
    QString candidate = QStringLiteral("%1_%2").arg(base, QString::number(k));
    // Every pass lengthens the candidate, so the loop ends at the latest when it is longer than
    // every name in the set. With TAG_3 taken, base "Tag" and k = 3 give "Tag_3", then "Tag_3_3".
    // The result is not entered in the set here; the caller does that.
    while (taken.contains(candidate.toUpper()))
        candidate = QStringLiteral("%1_%2").arg(candidate, QString::number(k));
    return candidate;
}

// n copies of the tag source under its parent, each with the template's settings but no links
// and its own link GUID (IZMDriverTagElement::TakeSettingsOf). The siblings' names are kept in a
// set, so that a run of 65,535 copies does not compare every sibling for every copy.
ChildElements_t copiesOf(ZMCoreBaseElement* source, int n)
{
    ChildElements_t made;
    ZMCoreBaseElement* parent = source->GetParent();
    const QString base = source->GetName();
    QSet<QString> taken = siblingNames(parent);
    // Numbering follows the source's own child count, not the number of its siblings. Three copies
    // of a childless "Tag" ask for Tag_1, Tag_2 and Tag_3; a second run finds those taken and asks
    // for Tag_1_1, Tag_2_2 and Tag_3_3.
    const int first = source->GetChildren().size() + 1;
    for (int k = first; k < first + n; ++k) {
        const QString name = freeCopyName(taken, base, k);
        // The factory is told the parent but does not put the copy among its children; that is
        // left to Add below. Until then a copy that cannot be filled can be deleted without
        // touching the tree.
        ZMCoreBaseElement* copy = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            parent, source->GetType(), -1, QString(), -1);
        auto* tag = dynamic_cast<IZMDriverTagElement*>(copy);
        const bool filled = tag && tag->TakeSettingsOf(*source);
        ZM_ASSERT(filled && "zm_ide/widgets/zm_projects_tree_widget_menu: copy of the wrong class");
        // A copy that could not take the settings ends the whole run. The copies made before it
        // stay in the tree and are returned, so the list may be shorter than n or empty.
        if (!filled) {
            delete copy;
            break;
        }
        copy->SetName(name);
        parent->Add(copy);
        // The name is read back from the copy, so the set holds what the element really bears,
        // upper-cased as siblingNames does it.
        taken.insert(copy->GetName().toUpper());
        made.append(copy);
    }
    return made;
}

} // namespace

ZMCoreBaseElement* ZMProjectsTreeWidget::addElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                    int subtype)
{
    // The factory only builds the element; Add makes it a child. The order of calls to this method
    // is therefore the order of the children in the tree.
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, subtype, QString(), -1);
    parent->Add(element);
    return element;
}

// Creates the element together with the sub-elements its type always has. The first entry of the
// returned list is the new element of the requested type, and no branch returns an empty list; the
// ARM branch relies on both when it calls first().
ChildElements_t ZMProjectsTreeWidget::addElements(ZMCoreBaseElement* parent, ZMElementType type)
{
    if (type == T::ARM) {
        ZMCoreBaseElement* arm = addElement(parent, T::ARM);
        ChildElements_t list{arm};
        // Each folder goes through addElements rather than addElement, so that
        // Message_Dictionaries gets its system dictionary. Only the folder itself is taken into
        // the list, not what was created inside it.
        for (T part : {T::Graphic_Objects, T::Programs, T::Channels, T::Diagnostics_And_Service,
                       T::Message_Dictionaries, T::Resources})
            list.append(addElements(arm, part).first());
        // Users becomes the last child of the ARM. It is not part of the returned list, which
        // holds seven entries: the ARM and the six folders above.
        addElements(arm, T::Users);
        return list;
    }
    // The workstation's folders that come with contents of their own.
    if (type == T::Message_Dictionaries) {
        ZMCoreBaseElement* dictionaries = addElement(parent, type);
        addElement(dictionaries, T::Message_System_Dictionary);
        return {dictionaries};
    }
    if (type == T::Users) {
        ZMCoreBaseElement* users = addElement(parent, T::Users);
        // The inner call runs first and returns the Default_Users folder, which then becomes the
        // parent of the Default_User.
        addElement(addElement(users, T::Default_Users), T::Default_User);
        addElement(users, T::Group_Users);
        return {users};
    }
    if (type == T::Screen) {
        ZMCoreBaseElement* root = screensRoot(parent);
        ZM_ASSERT(root &&
                  "zm_ide/widgets/zm_projects_tree_widget_menu: a screen outside the screens");
        // The subtype is the number of children directly under the screens' root, counted before
        // the new screen is added: with four there, the screen gets 4. The count comes from the
        // root even when the screen is added deeper down.
        return {addElement(parent, T::Screen, root ? root->GetChildren().size() : 0)};
    }
    if (isResourceGroup(type)) {
        ZMCoreBaseElement* group = addElement(parent, type);
        return {group, addElement(group, libraryOf(type))};
    }
    // A data-source driver comes with the status variables its family's row names.
    const ZMDriverFamily* family = FindDriverFamily(type);
    // A family can be found for a type that is not its driver, or have no driver at all. Such
    // types fall through to the plain addition below, without status variables.
    if (family && family->driver && family->driver->type == type) {
        ZMCoreBaseElement* driver = addElement(parent, type);
        ChildElements_t list{driver};
        for (const ZMDriverFamilyKind* status : family->status)
            list.append(addElement(driver, status->type));
        return list;
    }
    return {addElement(parent, type)};
}

QModelIndex ZMProjectsTreeWidget::indexOf(ZMCoreBaseElement* element)
{
    QModelIndex found;
    // The callback cannot stop the walk, so the isValid test keeps the first match. The element is
    // only compared by address, never read; one that is not in the model gives an invalid index.
    ZMTreeView::iterateTreeView(
        QModelIndex(), m_pProjectsTreeModel,
        [&](const QModelIndex& index, int) {
            if (!found.isValid() && m_pProjectsTreeModel->Get(index) == element)
                found = index;
        },
        0);
    return found;
}

void ZMProjectsTreeWidget::expandChildrenOf(ZMCoreBaseElement* element)
{
    const QModelIndex node = indexOf(element);
    if (!node.isValid())
        return;
    for (int row = 0; row < m_pProjectsTreeModel->rowCount(node); ++row)
        m_pTreeView->expand(m_pProjectsTreeModel->index(row, 0, node));
}

// Both callers run UpdateModel first, so receivers of these signals find the model already showing
// the new elements.
void ZMProjectsTreeWidget::afterAdding(const ChildElements_t& added)
{
    emit onNewElements(added);
    emit onUpdateAll(this);
    m_pCore->SetModified(true);
    // The palette's resource lists offer a library added here at once.
    ZMScreenGraphicElementsContainerWidgetContainer::instance()->UpdateListOfElements();
}

void ZMProjectsTreeWidget::OnAddElementAction()
{
    WaitCursor wait;
    // The entry's data comes from the action that sent the slot, so it has to be fetched while the
    // slot is running and cannot be put off to a timer.
    const MenuInfo info = senderInfo();
    if (!info.index.isValid())
        return;
    ZM_ASSERT(m_pProjectsTreeModel && "zm_ide/widgets/zm_projects_tree_widget_menu: no model");
    ZMCoreBaseElement* parent = m_pProjectsTreeModel->Get(info.index);
    if (!parent)
        return;
    // Any child of the parent blocks a second ARM, whatever its type. The wait cursor is taken off
    // first, since the message box waits for the user.
    if (info.type == T::ARM && !parent->GetChildren().isEmpty()) {
        wait.Restore();
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("So far, only one ARM can be created!"),
                             QMessageBox::Ok);
        return;
    }
    const ChildElements_t added = addElements(parent, info.type);
    // The order matters: the node is opened while its index still belongs to the current contents
    // of the model, then the view's state is saved, then the model is updated. After that
    // info.index must not be used.
    m_pTreeView->expand(info.index);
    m_pTreeView->OnSaveState();
    UpdateModel();
    if (info.type == T::ARM || isResourceGroup(info.type)) {
        QPointer<ZMProjectsTreeWidget> self(this);
        // The element is captured instead of its index, which would not survive the model update.
        // The project may be detached within the 300 ms, hence the test of the model. Opening the
        // children of the clicked node makes the new ARM or group show its own contents.
        QTimer::singleShot(300, this, [self, parent] {
            if (self && self->m_pProjectsTreeModel)
                self->expandChildrenOf(parent);
        });
    }
    afterAdding(added);
}

void ZMProjectsTreeWidget::OnEditElementAction()
{
    WaitCursor wait;
    OnEditElementAction(senderInfo().index);
}

void ZMProjectsTreeWidget::OnEditElementAction(QModelIndex index)
{
    if (!index.isValid())
        return;
    ZM_ASSERT(m_pProjectsTreeModel && "zm_ide/widgets/zm_projects_tree_widget: no model");
    ZMCoreBaseElement* element = m_pProjectsTreeModel->Get(index);
    if (!element)
        return;
    const T type = element->GetType();
    ZMCoreBaseElement* edited = element;
    ZMCoreBaseElement* sub = nullptr;
    // These elements are edited inside their parent's editor: for a layer the signal carries the
    // screen as the edited element and the layer as the child to show. Without a parent the
    // element stands for itself and sub stays null.
    if ((type == T::Screen_Variable || type == T::Screen_Layer || type == T::Program_ST_Variable ||
         type == T::Program_FBD_Variable) &&
        element->GetParent()) {
        edited = element->GetParent();
        sub = element;
    }
    // The question goes to the element whose editor would open, so for a variable or layer it is
    // the parent that decides.
    if (edited->IsEditable())
        emit onWantEditElement(edited, sub);
}

void ZMProjectsTreeWidget::OnRenameElementAction()
{
    const MenuInfo info = senderInfo();
    // This only opens the in-place editor and returns; the name changes later, when the user
    // finishes typing.
    if (info.index.isValid())
        m_pTreeView->edit(info.index);
}

Zm::bool_t ZMProjectsTreeWidget::isCheckingDeleteChildren(ZMCoreBaseElement* element)
{
    ZM_ASSERT(element && "zm_ide/widgets/zm_projects_tree_widget_menu: no element");
    return ZMCheckingDelete::IsCheckingDeleteChildren(element);
}

Zm::bool_t ZMProjectsTreeWidget::EnableDeleteChildren(ZMCoreBaseElement* element, ZMCore* core,
                                                      QString& reason)
{
    ZM_ASSERT(element && "zm_ide/widgets/zm_projects_tree_widget_menu: no element");
    // False is a veto, and reason then holds the text that askAndDelete shows to the user.
    return ZMCheckingDelete::EnableDeleteChildren(element, core, reason);
}

void ZMProjectsTreeWidget::OnDeleteElementAction()
{
    askAndDelete(senderInfo().index);
}

void ZMProjectsTreeWidget::askAndDelete(const QModelIndex& index)
{
    WaitCursor wait;
    if (!index.isValid())
        return;
    ZM_ASSERT(m_pProjectsTreeModel && "zm_ide/widgets/zm_projects_tree_widget_menu: no model");
    ZMCoreBaseElement* element = m_pProjectsTreeModel->Get(index);
    // A node for which the model gives no parent is not deleted from here.
    if (!element || !m_pProjectsTreeModel->GetParent(index))
        return;
    // The question names what still uses the elements, whose links go with them.
    QMessageBox box(QMessageBox::Question, zm_ide::Settings::instance()->GetProgramTitle(),
                    zm_uses::DeleteQuestion(element->GetThisAndChildElements()),
                    QMessageBox::Yes | QMessageBox::Cancel, this,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Enter agrees to the deletion; Escape and closing the box count as Cancel.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(QCoreApplication::translate("QObject", "Yes"));
    box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("QObject", "Cancel"));
    wait.Restore();
    QPointer<QMessageBox> guard(&box);
    // The timer fires inside the event loop of exec(), when the box is shown and has its size. On
    // a screen 1920 wide a box of 400 is put 760 from the left edge. The guard covers a box that
    // is already gone, as it lives on this function's stack.
    QTimer::singleShot(0, this, [this, guard] {
        QScreen* screen = this->screen();
        if (!guard || !screen)
            return;
        const QRect area = screen->geometry();
        guard->move(area.left() + (area.width() - guard->width()) / 2,
                    area.top() + (area.height() - guard->height()) / 2);
    });
    if (box.exec() != QMessageBox::Yes)
        return;
    wait.Else();
    QCoreApplication::processEvents();
    // The veto is asked only after the user has agreed, and only for elements that need the check.
    // The reason goes into a member because the timer below reads it after this function has
    // returned, when the wait cursor's scope has ended too.
    if (isCheckingDeleteChildren(element) && !EnableDeleteChildren(element, m_pCore, m_sRefusal)) {
        QTimer::singleShot(10, this, [this] {
            QMessageBox::critical(this, QStringLiteral("Error"), m_sRefusal, QMessageBox::Ok);
        });
        return;
    }
    deleteElement(element);
}

void ZMProjectsTreeWidget::deleteElement(ZMCoreBaseElement* element)
{
    DeletionHistory().BeginChange();
    // The views save their state while the doomed rows still exist; UpdateModel below comes only
    // after the deletion.
    m_pTreeView->OnSaveState();
    emit onSaveStateAll(this);
    // The subtree is listed before the deletion, while it is still whole, and listeners are told
    // at that point so that they can let go of the elements. After the deletion the list serves
    // only for comparing addresses.
    const ChildElements_t gone = element->GetThisAndChildElements();
    emit onBeforeDeleteElements(gone);
    // The elements that stay keep no half of a link to the ones that go; Ctrl+Z brings back both.
    DeletionHistory().Delete(element);
    UpdateModel();
    emit onAfterDeleteElements();
    emit onUpdate(this);
    m_pCore->SetModified(true);
    DeletionHistory().Marked();
    // The palette lets go of a screen that went and offers no resource that went.
    ZMScreenGraphicElementsContainerWidgetContainer* palette =
        ZMScreenGraphicElementsContainerWidgetContainer::instance();
    // The owner is dropped before the lists are refreshed, so that the palette does not fill its
    // layers from a screen that has just gone.
    if (gone.contains(palette->GetOwner()))
        palette->SetOwner(nullptr, nullptr);
    palette->UpdateListOfElements();
    palette->UpdateListOfLayers();
    // The selection is shared by the views and may point into the deleted subtree, so it is
    // cleared after every deletion.
    ZMProjectsTreeWidgetContainer::instance()->m_pSelectedElement = nullptr;
}

void ZMProjectsTreeWidget::OnCreateByTemplateAction()
{
    WaitCursor wait;
    const MenuInfo info = senderInfo();
    if (!info.index.isValid())
        return;
    ZM_ASSERT(m_pProjectsTreeModel && "zm_ide/widgets/zm_projects_tree_widget_menu: no model");
    ZMCoreBaseElement* source = m_pProjectsTreeModel->Get(info.index);
    if (!source || !source->GetParent())
        return;
    ZMCreateByTemplateDialog dialog(this, nullptr);
    wait.Restore();
    if (dialog.exec() != QDialog::Accepted)
        return;
    wait.Else();
    // Only a data-source tag is a template for copies.
    if (!dynamic_cast<IZMDriverTagElement*>(source))
        return;
    // The copies become siblings of the source, not its children. The state is saved and the model
    // updated once for the whole run, not for each copy.
    const ChildElements_t made = copiesOf(source, dialog.GetNumber());
    m_pTreeView->OnSaveState();
    UpdateModel();
    afterAdding(made);
}

void ZMProjectsTreeWidget::OnDropElementAction(QModelIndex index, Qt::KeyboardModifiers modifiers)
{
    if (!index.isValid())
        return;
    ZM_ASSERT(m_pProjectsTreeModel && "zm_ide/widgets/zm_projects_tree_widget: no model");
    if (ZMCoreBaseElement* element = m_pProjectsTreeModel->Get(index))
        emit onWantDropElement(this, element, modifiers);
}

void ZMProjectsTreeWidget::OnCollapseSelected()
{
    WaitCursor wait;
    // Unlike the actions that read senderInfo, this one and OnExpandSelected work on the view's
    // current row. They fold or open that one node; the nodes below it are not opened or closed
    // along with it.
    const QModelIndex current = m_pTreeView->currentIndex();
    if (current.isValid())
        m_pTreeView->collapse(current);
}

void ZMProjectsTreeWidget::OnExpandSelected()
{
    WaitCursor wait;
    const QModelIndex current = m_pTreeView->currentIndex();
    if (current.isValid())
        m_pTreeView->expand(current);
}

void ZMProjectsTreeWidget::OnCollapseAll()
{
    WaitCursor wait;
    m_pTreeView->collapseAll();
}

void ZMProjectsTreeWidget::OnExpandAll()
{
    WaitCursor wait;
    m_pTreeView->expandAll();
}
