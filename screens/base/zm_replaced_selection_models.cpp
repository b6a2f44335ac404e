/*
 * Deletes the selection models that a view and its direct child headers still own but no longer
 * use.
 */
#include "screens/base/zm_replaced_selection_models.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>

void ZMDropReplacedSelectionModels(QAbstractItemView* view)
{
    QList<QAbstractItemView*> views{view};
    for (QHeaderView* header :
         view->findChildren<QHeaderView*>(QString(), Qt::FindDirectChildrenOnly))
        views << header;
    for (const QAbstractItemView* each : views) {
        for (QItemSelectionModel* selection :
             each->findChildren<QItemSelectionModel*>(QString(), Qt::FindDirectChildrenOnly)) {
            // A header given the view's model still owns its self-made one, which differs from its
            // current model and goes too.
            if (selection != each->selectionModel())
                delete selection;
        }
    }
}
