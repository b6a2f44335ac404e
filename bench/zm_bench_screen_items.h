#pragma once

// What the benchmarks of the runtime's screen items share: a screen of elements of the real
// element factory with their runtime items, laid out on a grid, and the application they need.

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_graphics_item_factory.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QRectF>

#include <memory>
#include <vector>

namespace zm_bench {

struct ScreenItems
{
    std::vector<std::unique_ptr<ZMCoreBaseElement>> elements;
    std::vector<QGraphicsItem*> items;

    // count items; typeOf(i) is item i's element type, rectOf(i) its rectangle; element ids from
    // firstId on.
    template <class TypeOf, class RectOf>
    ScreenItems(int count, long firstId, TypeOf typeOf, RectOf rectOf)
    {
        for (int i = 0; i < count; ++i) {
            const int typeId = typeOf(i);
            elements.emplace_back(ZMTreeNodeElementsFactory::GetTreeNodeElement(
                nullptr, ZMElementType::Screen_Graphics_Item, firstId + i, QStringLiteral("I"),
                typeId, QString(), false));
            auto* holder = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(elements.back().get());
            IZMScreenBaseGraphicsItemInterface* item =
                ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, QString(), {}, nullptr);
            item->setHolder(holder);
            item->setRect(rectOf(i));
            holder->SetGraphicsElement(item);
            items.push_back(item->GetGraphicsItem());
        }
    }
    ~ScreenItems()
    {
        for (size_t i = 0; i < items.size(); ++i) {
            dynamic_cast<ZMScreenBaseGraphicsItemElement*>(elements[i].get())
                ->SetGraphicsElement(nullptr);
            delete items[i];
        }
        elements.clear();
    }
    ScreenItems(const ScreenItems&) = delete;
    ScreenItems& operator=(const ScreenItems&) = delete;

    template <class S> S& settings(int i)
    {
        return dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(elements[i].get())
            ->GetSettings();
    }
};

inline QApplication& Application(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace zm_bench
