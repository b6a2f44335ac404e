#pragma once

// The worker's repaint requests of a cycle handed to the GUI thread together: the first request
// after the GUI thread took the last ones queues one call to the GUI thread, the others join it.
// Each item is asked at most once per hand-over (the item's own flag sees to that) and is served
// as a queued request of its own was: ready for the next request, then repainted unless it shows
// what it showed. Queuing a call to the GUI thread wakes its event loop by a system call; one per
// cycle instead of one per changed item keeps the worker's read stage short on a busy screen.
//
// Ownership: holds plain pointers to the asking items; an item that goes with its request
// pending takes it back (Forget). Thread: Ask on any thread, Forget and the serving on the GUI
// thread (the application's). Errors: none.

class ZMScreenBaseGraphicsRectItem;

namespace zm_repaint_requests {

void Ask(ZMScreenBaseGraphicsRectItem* item);
void Forget(ZMScreenBaseGraphicsRectItem* item);

} // namespace zm_repaint_requests
