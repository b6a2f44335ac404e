#pragma once

// ZMGraphicsGeneralWidgetItem: the screen item that embeds the event-log or the trend chart
// widget (IZMGraphicsWidget). It hands the widget its holder element and lets it take the
// holder's settings whenever the item is updated (after an edit, on a screen's refresh).
//
// Ownership: the item's proxy owns the widget. Thread: GUI thread. Errors: none.

#include "screens/base/zm_screen_base_graphics_widget_item.h"

class ZMScreenBaseGraphicsItemElement;

// What the item needs of the widgets it embeds.
class IZMGraphicsWidget
{
public:
    virtual void setHolder(ZMScreenBaseGraphicsItemElement* holder) = 0;
    // Takes the holder's settings as they are now.
    virtual void init() = 0;

protected:
    ~IZMGraphicsWidget() = default;
};

class ZMGraphicsGeneralWidgetItem : public ZMScreenBaseGraphicsWidgetItem
{
    Q_OBJECT

public:
    // widget must also be an IZMGraphicsWidget.
    ZMGraphicsGeneralWidgetItem(QWidget* widget, int typeId, int width, int height,
                                QGraphicsItem* parent = nullptr);

    void setHolder(ZMScreenBaseGraphicsItemElement* holder) override;
    void UpdateWidget() override;
    IZMGraphicsWidget* graphicsWidget() const { return m_pWidget; }

private:
    IZMGraphicsWidget* m_pWidget;
};
