#pragma once

// What the tests of the runtime's item families share: an element of the real element factory
// with its runtime item, placed and painted into a 220 x 220 image on white.

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "tests/core/zm_core_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

namespace zm_test {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_graphics_items_rtm";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// An element of the real element factory with its runtime item made by the runtime's item
// factory, one at a time, painted into an image.
class RuntimeItemTest : public CoreTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        CoreTest::SetUp();
    }
    void TearDown() override
    {
        TearDownItem();
        m_pElement.reset();
        CoreTest::TearDown();
    }
    // An element of typeId with its runtime item placed at rect; one per test at a time.
    IZMScreenBaseGraphicsItemInterface* place(int typeId, const QRectF& rect)
    {
        TearDownItem();
        m_pElement.reset(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, ++m_lId, QStringLiteral("I"), typeId,
            QString(), false));
        m_pItem =
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, QString(), {}, nullptr);
        m_pItem->setHolder(holder());
        m_pItem->setRect(rect);
        holder()->SetGraphicsElement(m_pItem);
        return m_pItem;
    }
    void TearDownItem()
    {
        if (!m_pItem)
            return;
        holder()->SetGraphicsElement(nullptr);
        delete m_pItem->GetGraphicsItem();
        m_pItem = nullptr;
    }
    ZMScreenBaseGraphicsItemElement* holder()
    {
        return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_pElement.get());
    }
    template <class S> S& settings()
    {
        auto* typed = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(m_pElement.get());
        EXPECT_NE(typed, nullptr);
        return typed->GetSettings();
    }
    // The item painted on white in scene coordinates of a 220 x 220 image.
    QImage paint()
    {
        QImage image(220, 220, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_pItem->GetGraphicsItem()->paint(&painter, nullptr, nullptr);
        return image;
    }

    long m_lId = 500;
    std::unique_ptr<ZMCoreBaseElement> m_pElement;
    IZMScreenBaseGraphicsItemInterface* m_pItem = nullptr;
};

// An element of the real element factory with its runtime item, given its element and geometry
// as the runtime screen gives them; for tests that keep several at once.
struct PlacedRuntimeItem
{
    std::unique_ptr<ZMCoreBaseElement> element;
    IZMScreenBaseGraphicsItemInterface* item = nullptr;

    void Place(int typeId, const QRectF& rect, long id)
    {
        element.reset(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, id, QStringLiteral("I"), typeId,
            QString(), false));
        item = ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, QString(), {}, nullptr);
        item->setHolder(holder());
        item->setRect(rect);
        holder()->SetGraphicsElement(item);
    }
    ZMScreenBaseGraphicsItemElement* holder()
    {
        return dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element.get());
    }
    template <class S> S& settings()
    {
        auto* typed = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(element.get());
        EXPECT_NE(typed, nullptr);
        return typed->GetSettings();
    }
    QGraphicsItem* graphics() { return item->GetGraphicsItem(); }
};

// A scene that gives its items back when it goes: the test owns them.
class Scene : public QGraphicsScene
{
public:
    ~Scene() override
    {
        for (QGraphicsItem* item : items())
            if (!item->parentItem())
                removeItem(item);
    }
};

inline bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 10 && std::abs(a.green() - b.green()) <= 10 &&
           std::abs(a.blue() - b.blue()) <= 10;
}

} // namespace zm_test
