#pragma once

// The runtime's button-like screen items (push, image, SVG and customizable buttons, switches,
// check boxes, radio buttons) implement this beside their item interface, so the screen widget
// can release every pressed button of a screen, as after a stop of the cycle.
//
// Ownership: implemented by the item; never deleted through. Thread: GUI thread. Errors: none.

class IZMButtonGraphicsItem
{
public:
    // While the item has its tree element: clears the pressed state and repaints the item.
    virtual void SetDefaultButtonsPressState() = 0;

protected:
    ~IZMButtonGraphicsItem() = default;
};
