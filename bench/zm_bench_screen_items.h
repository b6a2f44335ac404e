#pragma once

// What the benchmarks of the runtime's screen items share: a screen of elements of the real
// element factory with their runtime items, laid out on a grid, the application they need, and
// the checks of what they painted.

#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/base/zm_fish_graphics_svg_item.h"
#include "screens/base/zm_screen_graphics_item_factory.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QImage>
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

    // The items the factory made as its placeholder, for a type it does not know.
    int Placeholders() const
    {
        int count = 0;
        for (QGraphicsItem* item : items)
            count += dynamic_cast<ZMFishGraphicsSVGItem*>(item) != nullptr ? 1 : 0;
        return count;
    }
};

// Whether anything was painted within rect of image: a pixel other than background.
inline bool Painted(const QImage& image, const QRect& rect, QRgb background)
{
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (line[x] != background)
                return true;
    }
    return false;
}

inline QApplication& Application(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A screen element and the variables (channels) its items follow, made once the application is;
// items are the derived benchmark's, which takes them off the screen in its own destructor.
struct ScreenWithVariables
{
    ScreenWithVariables(const char* applicationName, int variableCount)
    {
        Application(applicationName);
        screen = std::make_unique<ZMCoreScreenElement>(nullptr, ZMElementType::Screen,
                                                       ZMIDCountContainer::instance()->GetID(),
                                                       QStringLiteral("S"), false, -1, QString());
        for (int i = 0; i < variableCount; ++i) {
            variables.push_back(dynamic_cast<IZMCoreDatableElement*>(
                ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, ZMElementType::Channel, 0,
                                                                 QString())));
            owners.emplace_back(dynamic_cast<ZMCoreBaseElement*>(variables.back()));
        }
    }
    ~ScreenWithVariables()
    {
        screen.reset();
        owners.clear();
        ZMCoreDateTimeKeeper::releaseInstance();
        ZMCoreIDContainer::releaseInstance();
        ZMIDCountContainer::releaseInstance();
    }
    ScreenWithVariables(const ScreenWithVariables&) = delete;
    ScreenWithVariables& operator=(const ScreenWithVariables&) = delete;

    // Variable i takes (cycle + i) % 10 + offset, so every linked field changes each cycle.
    void advance(long cycle, double offset)
    {
        for (std::size_t i = 0; i < variables.size(); ++i)
            variables[i]->setData(
                CZMData(dtLREAL, zmdtValue, double((cycle + long(i)) % 10) + offset), true, false,
                true);
    }

    std::unique_ptr<ZMCoreScreenElement> screen;
    std::vector<IZMCoreDatableElement*> variables;
    std::vector<std::unique_ptr<ZMCoreBaseElement>> owners;
};

} // namespace zm_bench
