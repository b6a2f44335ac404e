/*
 * Keeps two process-wide callbacks, one handed an item to select in a list and one asked whether
 * the project runs; setting one replaces the one before.
 */
#include "screens/base/zm_screen_item_services.h"

namespace {

ZMScreenItemServices::SelectInListHandler& selectInListHandler()
{
    // Built on the first call, so a setter run during another file's static initialisation finds
    // it constructed.
    static ZMScreenItemServices::SelectInListHandler handler;
    return handler;
}

ZMScreenItemServices::RunningQuery& runningQuery()
{
    static ZMScreenItemServices::RunningQuery query;
    return query;
}

} // namespace

void ZMScreenItemServices::SetSelectInListHandler(SelectInListHandler handler)
{
    selectInListHandler() = std::move(handler);
}

void ZMScreenItemServices::SelectInList(QGraphicsItem* item)
{
    // With no handler set, the request is dropped silently.
    if (const SelectInListHandler& handler = selectInListHandler())
        handler(item);
}

void ZMScreenItemServices::SetRunningQuery(RunningQuery query)
{
    runningQuery() = std::move(query);
}

bool ZMScreenItemServices::ProjectRunning()
{
    const RunningQuery& query = runningQuery();
    // The left test keeps an empty query from being called; without one the project counts as not
    // running.
    return query && query();
}
