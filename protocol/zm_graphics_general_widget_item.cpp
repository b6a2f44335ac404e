#include "protocol/zm_graphics_general_widget_item.h"

#include "zm_common/zm_assert.h"

#include <QWidget>

ZMGraphicsGeneralWidgetItem::ZMGraphicsGeneralWidgetItem(QWidget* widget, int typeId, int width,
                                                         int height, QGraphicsItem* parent)
    : ZMScreenBaseGraphicsWidgetItem(nullptr, typeId, width, height, parent),
      m_pWidget(dynamic_cast<IZMGraphicsWidget*>(widget))
{
    ZM_ASSERT(m_pWidget != nullptr);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    LoadWidget(widget, 100, 100);
}

void ZMGraphicsGeneralWidgetItem::setHolder(ZMScreenBaseGraphicsItemElement* holder)
{
    ZMScreenBaseGraphicsWidgetItem::setHolder(holder);
    m_pWidget->setHolder(holder);
}

void ZMGraphicsGeneralWidgetItem::UpdateWidget()
{
    m_pWidget->setHolder(getHolder());
    m_pWidget->init();
}
