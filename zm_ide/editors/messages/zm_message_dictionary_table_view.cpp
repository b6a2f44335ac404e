/*
 * Turns mouse presses on the dictionary table and its header into rightClick signals and column
 * selection, then lets Qt handle the press as usual.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_table_view.h"

#include <QItemSelectionModel>
#include <QMouseEvent>

void MessageDictionaryTableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && selectionModel()) {
        const QModelIndexList cells = selectionModel()->selectedIndexes();
        // The signal goes out before the base class handles the press, which may change the
        // selection; the break keeps it to one signal per press.
        for (const QModelIndex& cell : cells) {
            if (visualRect(cell).contains(event->pos())) {
                emit rightClick(cells);
                break;
            }
        }
    }
    QTableView::mousePressEvent(event);
}

void ZMHeaderView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        if (selectionModel() && selectionModel()->hasSelection())
            emit rightClick(selectionModel()->selectedIndexes());
    } else if (event->button() == Qt::LeftButton) {
        // Gives -1 when the press is past the last section, which the check below skips.
        const int section =
            logicalIndexAt(orientation() == Qt::Horizontal ? event->pos().x() : event->pos().y());
        auto* table = qobject_cast<QTableView*>(parentWidget());
        if (section >= 0 && table && table->selectionModel() && table->model()) {
            QItemSelectionModel* selection = table->selectionModel();
            // The pressed column replaces the old selection; in a table without rows nothing stays
            // selected.
            selection->clearSelection();
            for (int row = 0; row < table->model()->rowCount(); ++row)
                selection->select(table->model()->index(row, section), QItemSelectionModel::Select);
        }
    }
    QHeaderView::mousePressEvent(event);
}
