#pragma once

// What the screen items ask of the program around them: in the development environment, marking
// an item's element in the palette's list of the current screen's elements (the environment
// installs the handler when it builds its palettes); in the runtime, whether the project runs
// (the runtime installs the query with its screen widgets: items raise events, show tooltips and
// start rotation timers only while it runs). Without a handler (tests, headless tools) marking
// does nothing and the project counts as not running.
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
    using RunningQuery = std::function<bool()>;

    static void SetSelectInListHandler(SelectInListHandler handler);
    // Marks the element of item in the screen's element list, when a handler is installed.
    static void SelectInList(QGraphicsItem* item);

    static void SetRunningQuery(RunningQuery query);
    // True while the open project runs (the runtime's load state 2).
    static bool ProjectRunning();
};
