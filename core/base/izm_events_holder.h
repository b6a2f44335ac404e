#pragma once

// The interface of the screen items that carry events (buttons, texts and the other settings
// items): the events container their settings keep, reached without the graphics item that draws
// them, so the export can look at what a click or a change would do.
//
// Ownership: the element owns the container; the pointer is valid while the element lives.
// Thread: GUI thread in the development environment.
// Errors: none.

class ZMEventsContainer;

class IZMEventsHolder
{
public:
    // Never null.
    virtual ZMEventsContainer* EventsContainer() = 0;

protected:
    ~IZMEventsHolder() = default;
};
