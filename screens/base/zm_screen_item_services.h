#pragma once

// What the screen items ask of the development environment's panels beside the editor: marking
// an item's element in the palette's list of the current screen's elements. The environment
// installs the handler when it builds its palettes; without one (tests, headless tools) the call
// does nothing.
//
// Ownership: the handler is kept by value, process-wide; whoever installs it removes it (an empty
// handler) before its panel goes.
// Thread: GUI thread only.
// Errors: none.

#include <functional>

class QGraphicsItem;

class ZMScreenItemServices
{
public:
    using SelectInListHandler = std::function<void(QGraphicsItem*)>;

    static void SetSelectInListHandler(SelectInListHandler handler);
    // Marks the element of item in the screen's element list, when a handler is installed.
    static void SelectInList(QGraphicsItem* item);
};
