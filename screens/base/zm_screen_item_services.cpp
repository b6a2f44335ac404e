#include "screens/base/zm_screen_item_services.h"

namespace {

ZMScreenItemServices::SelectInListHandler& selectInListHandler()
{
    static ZMScreenItemServices::SelectInListHandler handler;
    return handler;
}

} // namespace

void ZMScreenItemServices::SetSelectInListHandler(SelectInListHandler handler)
{
    selectInListHandler() = std::move(handler);
}

void ZMScreenItemServices::SelectInList(QGraphicsItem* item)
{
    if (const SelectInListHandler& handler = selectInListHandler())
        handler(item);
}
