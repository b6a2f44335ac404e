#pragma once

// The base of screen items that embed a whole widget (a table, a chart) through a widget proxy.
// In the editor the item behaves like every other screen item: it keeps its own size, shows
// grab dots, moves and resizes under the mouse and keeps the embedded widget at its size. Mouse
// and hover events stay with the item, so a click on the embedded widget selects, moves or
// resizes the item instead of operating the widget; keyboard, wheel and focus events still go
// to the widget. A whole drag writes the geometry back once, at the release, with at most one
// undo step. In the runtime the item is never selected, moved or resized: mouse and hover events
// go to the embedded widget, whose table and buttons the operator works; the item that embeds the
// event log or the trend also raises its element's mouse events (ZMGraphicsGeneralWidgetItem).
//
// A subclass embeds its widget with LoadWidget and implements UpdateWidget.
//
// Ownership: the proxy owns the embedded widget and destroys it with the item; the rest as its
// sized base.
// Thread: GUI thread only.
// Errors: without an embedded widget the resizes change the item only; property calls without a
// holder and an undo step that cannot be addressed are programming errors (ZM_ASSERT).

#include "screens/base/zm_screen_sized_graphics_item.h"

#include <QGraphicsProxyWidget>

extern template class ZMScreenSizedGraphicsItem<QGraphicsProxyWidget>;

class ZMScreenBaseGraphicsWidgetItem : public ZMScreenSizedGraphicsItem<QGraphicsProxyWidget>
{
    Q_OBJECT

public:
    ZMScreenBaseGraphicsWidgetItem(ZMCoreBaseElement* parent, int typeId, int width, int height,
                                   QGraphicsItem* parentItem = nullptr);

    // Embeds widget; the item keeps its own size (the numbers are not used) and the widget
    // takes it at the next resize.
    virtual void LoadWidget(QWidget* widget, int width, int height);
    // Refreshes the embedded widget; called by Update.
    virtual void UpdateWidget() = 0;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void updateGeometry() override;

    // A blocked holder's item cannot be selected but can still take focus; at run time none can
    // be selected.
    void setHolder(ZMScreenBaseGraphicsItemElement* holder) override;
    // The current size: it changes with every resize.
    QSizeF getDefaultSize() override { return QSizeF(m_dWidth, m_dHeight); }
    void Update() override;
    void setModified(bool force, bool fromFrame) override;

signals:
    void onRectChanged(QGraphicsItem* item);
    void onPreviousPositionChanged();
    void onClicked(QGraphicsItem* item);
    void onMove(QGraphicsItem* item, double dx, double dy);

protected:
    QSizeF minimumResizeSize() const override { return minimumSize(); }
    void sizeChanged() override { resizeEmbeddedWidget(); }
    bool writesBackAtEveryStep() const override { return false; }
    bool requiresSceneForSelection() const override { return false; }
    QFlags<GetPropertiesFlag> propertiesFlags() const override;
    void notifyPreviousPositionChanged() override { emit onPreviousPositionChanged(); }
    void notifyMove(double dx, double dy) override { emit onMove(this, dx, dy); }

private:
    // The embedded widget takes the item's size, rounded to whole pixels.
    void resizeEmbeddedWidget();
    // Paints the exposed part of the embedded widget that falls on a turned painter's device.
    void paintTurned(QPainter* painter, const QRectF& exposed);
};
