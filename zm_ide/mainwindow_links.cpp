// The main window's part of links in the project tree: starting the drag of a tree element (its
// drag data: zm_ide/main_window/zm_tree_drag_data.h) and deleting links chosen in the tree's
// "Delete connections" menu.

#include "zm_ide/mainwindow.h"

#include "zm_ide/main_window/zm_tree_drag_data.h"
#include "zm_ide/widgets/zm_link_deletion.h"

#include <QDrag>
#include <QMimeData>

void MainWindow::OnWantDropElement(QWidget* sender, ZMCoreBaseElement* element,
                                   Qt::KeyboardModifiers modifiers)
{
    // Only a plain drag moves an element; with a key held it starts nothing.
    if (modifiers != Qt::NoModifier)
        return;
    QMimeData* data = zm_ide::TreeDragData(sender, element);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

void MainWindow::OnWantDeleteLink(ZMCoreBaseElement* element, Zm::int32_t index)
{
    if (!Core() || !element)
        return;
    zm_links::DeleteLinks(Core(), element, index);
}
