#pragma once

// A screen graphics item as the project tree's screen item element sees it: the item that draws
// one element on the screen editor's canvas.
//
// Ownership: the item belongs to the screen editor's canvas; the element keeps a plain pointer
// while the canvas shows it and never deletes it.
// Thread: GUI thread only.
// Errors: none reported.

class QGraphicsItem;
class QRectF;

class IZMScreenBaseGraphicsItemInterface
{
public:
    // The Qt item that draws the element.
    virtual QGraphicsItem* GetGraphicsItem() = 0;
    // Places and sizes the item: left, top, width and height in screen coordinates.
    virtual void setRect(const QRectF& rect) = 0;
    // Rotates the item, in degrees.
    virtual void setAngle(double angle) = 0;
    // Repaints the item.
    virtual void Update() = 0;

protected:
    ~IZMScreenBaseGraphicsItemInterface() = default;
};
