// The main window's part of links in the project tree: starting the drag of a tree element (its
// drag data: zm_ide/project_services/zm_tree_drag_data.h), placing a "Value" element bound to an
// element Ctrl-dragged onto the screen of the current tab, and deleting links chosen in the
// tree's "Delete connections" menu.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/project_services/zm_tree_drag_data.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "zm_ide/widgets/zm_link_deletion.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>

namespace {

// The screen element kind that shows a value as text.
constexpr int kValueElementType = 11;

} // namespace

void MainWindow::OnWantDropElement(QWidget* sender, ZMCoreBaseElement* element,
                                   Qt::KeyboardModifiers modifiers)
{
    // A plain drag carries the element; Ctrl alone places a value of it; other keys do nothing.
    if (modifiers == Qt::ControlModifier && element) {
        placeValueOf(element);
        return;
    }
    if (modifiers != Qt::NoModifier)
        return;
    QMimeData* data = zm_ide::TreeDragData(sender, element);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // A pane it passed over refused it (its own pane always does); taken elsewhere, that refusal
    // is no longer true, whichever target took it.
    if (drag->exec(Qt::MoveAction) != Qt::IgnoreAction)
        zm_drops::ClearRefusal(this);
}

void MainWindow::placeValueOf(ZMCoreBaseElement* element)
{
    // The kinds a drag carries are the kinds a value can show.
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(element);
    if (!links || !zm_ide::TreeDragFormat(element->GetType()))
        return;
    // What a pane said of an earlier drag is not about this one.
    zm_drops::ClearRefusal(this);
    // The screen editor of the current tab places it where the mouse button is let go, and
    // binds its "Value" field to the element; another tab ignores the request.
    ZMScreenGraphicsElementSettings request(
        kValueElementType, QString(), element, int(links->GetDimension()),
        QCoreApplication::translate("QObject", "Value | Value"));
    m_pMainTabViewWidget->OnScreenEditor_DoBeginGEItemCreate(&request);
}

void MainWindow::OnWantDeleteLink(ZMCoreBaseElement* element, Zm::int32_t index)
{
    if (!Core() || !element)
        return;
    zm_links::DeleteLinks(Core(), element, index);
}
