#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

void addNote(QWidget* widget, const QString& text)
{
    auto* layout = new QVBoxLayout(widget);
    auto* label = new QLabel(text, widget);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    layout->addWidget(label);
}

} // namespace

ZMScreenGraphicElementsContainerWidget::ZMScreenGraphicElementsContainerWidget(QWidget* parent)
    : QWidget(parent)
{
    addNote(this, tr("The screen element palette is not available yet."));
}

ZMProgramFBDBlocksContainerWidget::ZMProgramFBDBlocksContainerWidget(QWidget* parent)
    : QWidget(parent)
{
    addNote(this, tr("The FBD block palette is not available yet."));
}
