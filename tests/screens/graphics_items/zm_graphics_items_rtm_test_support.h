#pragma once

// What the tests of the runtime's item families share: an element of the real element factory
// with its runtime item, placed and painted into a 220 x 220 image on white, and each kind of a
// family placed with its item class and default size; several items in one scene under the
// operator's mouse input, with the events they raise.

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/base/zm_screen_runtime_item_services.h"
#include "tests/core/zm_core_test_support.h"
#include "tests/screens/graphics_items/zm_item_kind_test_rows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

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

    // Each kind placed at (10, 10, 100, 100): the runtime's factory makes the kind's item class,
    // at its default size; more checks each placed item further (traced by its type id).
    void expectPlacedKinds(
        const std::vector<ItemKindRow>& kinds,
        const std::function<void(const ItemKindRow&, IZMScreenBaseGraphicsItemInterface*)>& more)
    {
        for (const ItemKindRow& kind : kinds) {
            SCOPED_TRACE(kind.id);
            IZMScreenBaseGraphicsItemInterface* item = place(kind.id, QRectF(10, 10, 100, 100));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(std::type_index(typeid(*item)), kind.type);
            EXPECT_EQ(item->getDefaultSize(), kind.size);
            more(kind, item);
        }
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

// Several runtime items of elements of the real element factory in one real scene, driven by
// synthesised mouse input as the runtime's view hands it over, for tests of the operator's
// input: the runtime is running unless m_bRunning says otherwise, and the events the items raise
// with one of the recorded triggers are kept in order. The runner performs no action; it answers
// that the actions ask for a release at once for the triggers of m_lReleasingAtOnce.
class RuntimeSceneTest : public CoreTest
{
protected:
    struct Raised
    {
        const ZMEventsContainer* by;
        ZMEventID trigger;
        Qt::MouseButton button;
        QString value;
        const ZMCoreBaseElement* origin;
        Zm::uint64_t gesture;
    };

    explicit RuntimeSceneTest(std::vector<ZMEventID> recorded) : m_lRecorded(std::move(recorded)) {}
    void SetUp() override
    {
        ensureApplication();
        CoreTest::SetUp();
        m_pScene = std::make_unique<QGraphicsScene>();
        ZMScreenItemServices::SetRunningQuery([this] { return m_bRunning; });
        ZMScreenRuntimeItemServices::SetEventRunner([this](ZMEventsContainer& container,
                                                           const ZMScreenItemEvent& event) {
            const auto among = [&](const std::vector<ZMEventID>& triggers) {
                return std::find(triggers.begin(), triggers.end(), event.trigger) != triggers.end();
            };
            if (among(m_lRecorded))
                m_lRaised.push_back({&container, event.trigger, event.button, event.value,
                                     event.origin, event.gesture});
            return among(m_lReleasingAtOnce);
        });
    }
    void TearDown() override
    {
        for (QGraphicsItem* item : m_pScene->items())
            m_pScene->removeItem(item);
        for (auto& element : m_lElements) {
            auto* holder = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element.get());
            QGraphicsItem* graphics = holder->GetGraphicsItem();
            holder->SetGraphicsElement(nullptr);
            delete graphics;
        }
        m_lElements.clear();
        m_pScene.reset();
        ZMScreenItemServices::SetRunningQuery({});
        ZMScreenRuntimeItemServices::SetEventRunner({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CoreTest::TearDown();
    }

    // An element of typeId (of the element library when not empty), kept by the test.
    ZMScreenBaseGraphicsItemElement* addElement(int typeId, const QString& library = QString())
    {
        static long id = 500;
        m_lElements.emplace_back(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, ZMElementType::Screen_Graphics_Item, ++id, QStringLiteral("I"), typeId,
            library, false));
        auto* holder = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(m_lElements.back().get());
        EXPECT_NE(holder, nullptr);
        return holder;
    }
    // The runtime item of typeId (of the element library when not empty), given its element and
    // placed at rect in the scene.
    IZMScreenBaseGraphicsItemInterface* addItem(ZMScreenBaseGraphicsItemElement* holder, int typeId,
                                                const QRectF& rect,
                                                const QString& library = QString())
    {
        IZMScreenBaseGraphicsItemInterface* item =
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, library, {}, nullptr);
        item->setHolder(holder);
        item->setRect(rect);
        holder->SetGraphicsElement(item);
        m_pScene->addItem(item->GetGraphicsItem());
        return item;
    }
    // An element of typeId with its runtime item at rect in the scene, as Item (null, a failure,
    // when the item is not one).
    template <class Item> Item* add(int typeId, const QRectF& rect)
    {
        auto* typed = dynamic_cast<Item*>(addItem(addElement(typeId), typeId, rect));
        EXPECT_NE(typed, nullptr);
        return typed;
    }
    template <class S> static S& settingsOf(IZMScreenBaseGraphicsItemInterface* item)
    {
        return dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(item->getHolder())
            ->GetSettings();
    }
    // A mouse event at scene point at; a move carries no button, a release no held button.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(at);
        event.setScreenPos(at.toPoint());
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton
                                                                   : Qt::MouseButtons(button));
        QApplication::sendEvent(m_pScene.get(), &event);
    }
    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::GraphicsSceneMousePress, at, button);
    }
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::GraphicsSceneMouseRelease, at, button);
    }
    void click(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        press(at, button);
        release(at, button);
    }
    // The item painted on white into a 220 x 220 image in its own coordinates.
    static QImage painted(QGraphicsItem* item)
    {
        QImage image(220, 220, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        item->paint(&painter, nullptr, nullptr);
        return image;
    }
    // The recorded events the item's events raised, in order.
    std::vector<Raised> raisedOf(IZMScreenBaseGraphicsItemInterface* item) const
    {
        std::vector<Raised> raised;
        for (const Raised& r : m_lRaised)
            if (r.by == item->GetEventsContainer())
                raised.push_back(r);
        return raised;
    }

    bool m_bRunning = true;
    std::vector<ZMEventID> m_lReleasingAtOnce;
    std::unique_ptr<QGraphicsScene> m_pScene;
    std::vector<std::unique_ptr<ZMCoreBaseElement>> m_lElements;
    std::vector<Raised> m_lRaised;

private:
    std::vector<ZMEventID> m_lRecorded;
};

inline bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 10 && std::abs(a.green() - b.green()) <= 10 &&
           std::abs(a.blue() - b.blue()) <= 10;
}

} // namespace zm_test
