#pragma once

// ZMGraphicsGeneralWidgetItem: the screen item that embeds the event-log or the trend chart
// widget (IZMGraphicsWidget). It hands the widget its holder element and lets it take the
// holder's settings whenever the item is updated (after an edit, on a screen's refresh) or shown.
// In the screen editor the widget wears a 2-pixel black border, so the otherwise flat preview
// shows where the item ends, and holding Ctrl or Shift over the item shows "Move" in an
// 11-pixel tooltip: a drag there moves the item, not the widget. An item that was released
// (ReleaseAll: its element is going) no longer prepares its widget when shown.
// While the runtime runs a project, a press, a release or a double click on the widget works the
// widget and then raises the element's own "Pressing the Mouse", "Releasing the Mouse" or "Double
// Clicking the Mouse" with its button, except on a tool button of the widget or while nothing of
// the widget is drawn; hovering works the widget only. The events answer only the mouse button
// they name, so a right press that acknowledges a row runs no action meant for the left button.
//
// Ownership: the item's proxy owns the widget. Thread: GUI thread, except the runtime's
// SafeUpdate (worker thread). Errors: none.

#include "core/base/zm_core_flavour.h"
#include "screens/base/zm_screen_base_graphics_widget_item.h"

#include <QFont>

#include <any>
#include <functional>

class QEvent;
class QObject;
class QShowEvent;
class QString;
class ZMEventsContainer;
class ZMGraphicsGeneralWidgetItem;
class ZMScreenBaseGraphicsItemElement;

// The tool tips the two widgets show while the runtime runs.
namespace zm_widget_tips {
// Whether the runtime runs a project (the installed event-log source says so; none: no).
bool Running();
// Shows text at the cursor unless the tool tip shows it already.
void Show(const QString& text);
// Whether the cursor is over one of widget's tool buttons, or over another child of it.
bool ButtonUnderMouse(const QWidget* widget);
bool ChildUnderMouse(const QWidget* widget);
// Whether the cursor is over widget itself, whatever child lies there: the trend's chart view
// lets the mouse through, so no child is found over the plot.
bool UnderMouse(const QWidget* widget);
// For an event filter: while running, entering or moving over a tool button, or pressing the
// event log's Save button, shows the button's text.
void ButtonEvent(QObject* object, QEvent* event);
// The tooltip setting with its escapes "#comma#", "#dash#", "#semicolon#" taken back.
QString Unescaped(QString text);
// The opacity a widget's Visibility and Transparency (taken within 0 to 100) give: 0 while not
// visible.
double Opacity(bool visible, int transparency);
// Draws widget with opacity from now on, its item repainted at once (an embedded widget's own
// repaint request would wait for an unrelated one); shown is the opacity it was drawn with.
void ShowOpacity(QWidget& widget, double& shown, double opacity);
// For a widget's safeUpdate on the worker thread: take runs on the widget's own thread as soon
// as its event loop comes to it, never once the widget is gone.
void OnGuiThread(QObject* widget, std::function<void()> take);
} // namespace zm_widget_tips

// What the item needs of the widgets it embeds.
class IZMGraphicsWidget
{
public:
    // The item that embeds the widget (the trend chart binds dropped variables through it).
    virtual void setGeneralWidgetItem(ZMGraphicsGeneralWidgetItem*) {}
    virtual void setHolder(ZMScreenBaseGraphicsItemElement* holder) = 0;
    // Takes the holder's settings as they are now.
    virtual void init() = 0;
    // A repaint request of the cycle, passed on by the item from the worker thread; it must not
    // wait for the GUI thread. The widgets need nothing of it by default.
    virtual void safeUpdate(std::any) {}
    // The events of the widget's element; null without an element.
    virtual ZMEventsContainer* GetEventsContainer() = 0;
    // The opacity the widget is drawn with: 0 or below, nothing of it shows.
    virtual double GetOpacityValue() const = 0;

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

    // Hands holder to the widget, which then takes its settings (init), holder's look and, for
    // a chart, its curves.
    void setHolder(ZMScreenBaseGraphicsItemElement* holder) override;
    void UpdateWidget() override;
    void ReleaseAll() override;
    // "Move" over an item with an element, empty otherwise.
    QString GetInfoToolTip();
    IZMGraphicsWidget* graphicsWidget() const { return m_pWidget; }
#if defined(ZM_RTM)
    void SafeUpdate(std::any value) override
    {
        m_pWidget->safeUpdate(std::move(value));
    }
#endif

protected:
#if defined(ZM_RTM)
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
#else
    void showEvent(QShowEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
#endif

private:
    // What the program does to the widget it shows: the editor frames it; the runtime nothing.
    void dressForTheProgram(QWidget* widget);
#if !defined(ZM_RTM)
    // Shows the move tooltip at the event while Ctrl or Shift is held, hides it otherwise.
    void showMoveTip(QGraphicsSceneHoverEvent* event);
#endif

    IZMGraphicsWidget* m_pWidget;
    bool m_bReleased = false;
#if !defined(ZM_RTM)
    QFont m_TipFont; // the application's tooltip font before the item made it smaller
#endif
};
