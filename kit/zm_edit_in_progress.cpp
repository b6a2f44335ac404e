#include "kit/zm_edit_in_progress.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace zm_kit {

void TakeEditInProgress(const QWidget& within)
{
    const QPointer<QWidget> field = QApplication::focusWidget();
    if (!field || (field != &within && !within.isAncestorOf(field)))
        return;
    for (QWidget* part = field; part && part != &within; part = part->parentWidget()) {
        if (auto* holder = dynamic_cast<EditInProgressHolder*>(part)) {
            holder->TakeEditInProgress();
            return;
        }
    }
    field->clearFocus();
    // A cell's editor closes when it hands its edit over; a field that stays gets the focus back.
    if (field && field->isVisible())
        field->setFocus(Qt::OtherFocusReason);
}

} // namespace zm_kit
