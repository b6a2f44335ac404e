#pragma once

// ZMGraphicsGeneralWidgetItem: the screen item that embeds the event-log or the trend chart
// widget (IZMGraphicsWidget). It hands the widget its holder element and lets it take the
// holder's settings whenever the item is updated (after an edit, on a screen's refresh).
//
// Ownership: the item's proxy owns the widget. Thread: GUI thread, except the runtime's
// SafeUpdate (worker thread). Errors: none.

#include "screens/base/zm_screen_base_graphics_widget_item.h"

#include <any>

class ZMScreenBaseGraphicsItemElement;

// What the item needs of the widgets it embeds.
class IZMGraphicsWidget
{
public:
    virtual void setHolder(ZMScreenBaseGraphicsItemElement* holder) = 0;
    // Takes the holder's settings as they are now.
    virtual void init() = 0;
    // A repaint request of the cycle, passed on by the item from the worker thread; it must not
    // wait for the GUI thread. The widgets need nothing of it by default.
    virtual void safeUpdate(std::any) {}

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
#if defined(ZM_RTM)
    void SafeUpdate(std::any value) override
    {
        m_pWidget->safeUpdate(std::move(value));
    }
#endif

private:
    IZMGraphicsWidget* m_pWidget;
};
