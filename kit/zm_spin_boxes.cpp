#include "kit/zm_spin_boxes.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

// The delay lets a mouse press that gave the focus place its cursor first, so the selection is
// not undone by it.
constexpr int kSelectAllDelayMs = 10;

void selectAllSoon(QAbstractSpinBox* box)
{
    QPointer<QAbstractSpinBox> guard(box);
    QTimer::singleShot(kSelectAllDelayMs, box, [guard]() {
        if (!guard)
            return;
        if (auto* edit = guard->findChild<QLineEdit*>()) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
        }
    });
}

} // namespace

ZMSpinBox::ZMSpinBox(QWidget* parent) : QSpinBox(parent) {}

void ZMSpinBox::focusInEvent(QFocusEvent* event)
{
    QSpinBox::focusInEvent(event);
    selectAllSoon(this);
}

ZMDoubleSpinBox::ZMDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {}

void ZMDoubleSpinBox::focusInEvent(QFocusEvent* event)
{
    QDoubleSpinBox::focusInEvent(event);
    selectAllSoon(this);
}
