#include "screens/base/zm_repaint_requests_rtm.h"

#include "screens/base/zm_screen_base_graphics_rect_item.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Requests
{
    std::mutex mutex;
    std::vector<ZMScreenBaseGraphicsRectItem*> pending;
    // Lives in the GUI thread: the queued call runs there.
    QObject gui;
};

// Made at the first request and kept to the end: a queued call may still be on its way.
Requests& requests()
{
    static Requests* made = [] {
        auto* r = new Requests;
        if (QCoreApplication* application = QCoreApplication::instance())
            r->gui.moveToThread(application->thread());
        return r;
    }();
    return *made;
}

void Serve()
{
    Requests& r = requests();
    std::vector<ZMScreenBaseGraphicsRectItem*> asked;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        asked.swap(r.pending);
    }
    // Serving repaints, it destroys no item: every pointer stays valid through the loop.
    for (ZMScreenBaseGraphicsRectItem* item : asked)
        item->ServeSafeUpdate();
}

} // namespace

namespace zm_repaint_requests {

void Ask(ZMScreenBaseGraphicsRectItem* item)
{
    Requests& r = requests();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.pending.push_back(item);
        if (r.pending.size() > 1)
            return;
    }
    QMetaObject::invokeMethod(&r.gui, &Serve, Qt::QueuedConnection);
}

void Forget(ZMScreenBaseGraphicsRectItem* item)
{
    Requests& r = requests();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.pending.erase(std::remove(r.pending.begin(), r.pending.end(), item), r.pending.end());
}

} // namespace zm_repaint_requests
