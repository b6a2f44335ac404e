#pragma once

// Shared by the tests of the editor's graphics items: a project with one screen shown in the
// editor's real scene and undo stack, items made by the real factories and attached to their
// elements the way the editor does, a screen variable to bind, an item painted into an image, and
// each kind of a family placed with its item class and default size.

#include "core/elements/zm_core_screen_element_variable.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "tests/screens/graphics_items/zm_item_kind_test_rows.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace zm_test {

class EditedScreen
{
public:
    EditedScreen()
    {
        screenTestApplication();
        m_Widget.m_pScreen = dynamic_cast<ZMCoreScreenElement*>(m_Project.Screen());
        EXPECT_NE(m_Widget.m_pScreen, nullptr);
        m_Widget.m_pUndoRedo = &m_Stack;
        m_pScene = std::make_unique<ZMScreenEditorGraphicsScene>();
        m_Stack.setScene(m_pScene.get());
    }
    ~EditedScreen()
    {
        for (ZMScreenBaseGraphicsItemElement* element : m_lElements)
            element->SetGraphicsElement(nullptr);
        m_pScene.reset();
        runQueued();
    }

    // A new element of typeId on the screen with its graphics item from the item factory,
    // placed at rect.
    template <class Item = IZMScreenBaseGraphicsItemInterface>
    Item* Place(int typeId, const QRectF& rect = QRectF(0, 0, 100, 100))
    {
        ZMScreenBaseGraphicsItemElement* element = m_Project.Add(typeId);
        element->SetLeft(rect.left());
        element->SetTop(rect.top());
        element->SetWidth(rect.width());
        element->SetHeight(rect.height());
        IZMScreenBaseGraphicsItemInterface* item =
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(typeId, QString(), {}, nullptr);
        item->setHolder(element);
        item->setZMCore(&m_Project.Core());
        item->setParentScreenInterface(&m_Widget);
        item->setRect(rect);
        element->SetGraphicsElement(item);
        item->setParentScene(m_pScene.get());
        m_pScene->addItem(item->GetGraphicsItem());
        m_lElements << element;
        auto* typed = dynamic_cast<Item*>(item);
        EXPECT_NE(typed, nullptr) << typeid(*item).name();
        return typed;
    }

    // A screen variable of this screen (or of parent), registered in the project.
    ZMCoreScreenElement_Variable* AddVariable(const QString& name,
                                              ZMCoreBaseElement* parent = nullptr)
    {
        parent = parent ? parent : m_Project.Screen();
        auto* variable =
            new ZMCoreScreenElement_Variable(parent, ZMElementType::Screen_Variable, -1, QString());
        variable->SetName(name);
        parent->Add(variable);
        return variable;
    }

    // A mouse event sent through the scene, as the view hands it over.
    void mouse(QEvent::Type type, QPointF scenePos, Qt::KeyboardModifiers keys = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(scenePos);
        event.setScreenPos(scenePos.toPoint());
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : button);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton
                                                                   : Qt::MouseButtons(button));
        event.setModifiers(keys);
        QApplication::sendEvent(m_pScene.get(), &event);
    }
    void click(QPointF scenePos, Qt::KeyboardModifiers keys = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::GraphicsSceneMousePress, scenePos, keys, button);
        mouse(QEvent::GraphicsSceneMouseRelease, scenePos, keys, button);
    }
    void dragPoint(QPointF from, QPointF to)
    {
        mouse(QEvent::GraphicsSceneMousePress, from);
        mouse(QEvent::GraphicsSceneMouseMove, (from + to) / 2);
        mouse(QEvent::GraphicsSceneMouseMove, to);
        mouse(QEvent::GraphicsSceneMouseRelease, to);
    }

    template <class S> S& SettingsOf(IZMScreenBaseGraphicsItemInterface* item)
    {
        auto* element = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(item->getHolder());
        EXPECT_NE(element, nullptr);
        return element->GetSettings();
    }

    ItemProject m_Project;
    ZMScreenEditorWidgetUndoRedo m_Stack;
    FixtureScreenWidget m_Widget;
    std::unique_ptr<ZMScreenEditorGraphicsScene> m_pScene;
    QList<ZMScreenBaseGraphicsItemElement*> m_lElements;
};

// The item painted by itself (without its dots) into a white image of its bounding rectangle
// plus a margin of 10 on every side; scene point p is pixel p + (10, 10) - rect's top left.
inline QImage paintedItem(IZMScreenBaseGraphicsItemInterface* item)
{
    QGraphicsItem* graphics = item->GetGraphicsItem();
    const QRectF bounds = graphics->boundingRect();
    QImage image(int(bounds.width()) + 20, int(bounds.height()) + 20,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(QPointF(10, 10) - item->getRect().topLeft());
    graphics->paint(&painter, nullptr, nullptr);
    painter.end();
    return image;
}

// The item as the editor paints it in the middle of a resize, when its rectangle may have a
// negative width or height: the image covers the rectangle made positive.
inline QImage paintedMidResize(IZMScreenBaseGraphicsItemInterface* item)
{
    QGraphicsItem* graphics = item->GetGraphicsItem();
    const QRectF span = graphics->boundingRect().normalized();
    QImage image(int(span.width()) + 20, int(span.height()) + 20,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(QPointF(10, 10) - item->getRect().normalized().topLeft());
    graphics->paint(&painter, nullptr, nullptr);
    painter.end();
    return image;
}

// The colour at item point (x, y) (relative to the item's rectangle) of a painted image.
inline QColor at(const QImage& image, double x, double y)
{
    return image.pixelColor(int(x + 10), int(y + 10));
}

// The pure colours the families' painting checks set and probe.
inline const QColor kRed(255, 0, 0);
inline const QColor kGreen(0, 255, 0);
inline const QColor kBlue(0, 0, 255);
inline const QColor kYellow(255, 255, 0);
inline const QColor kBlack(0, 0, 0);
inline const QColor kWhite(255, 255, 255);

// Whether two colours agree within tolerance in each of red, green and blue.
inline bool ColoursNear(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Checks a pixel against a colour with the near() of the test file, which sets its tolerance.
#define EXPECT_COLOUR(actual, expected)                                                            \
    EXPECT_TRUE(near(actual, expected))                                                            \
        << "got " << (actual).name().toStdString() << " want " << (expected).name().toStdString()

// The fixture of the item families' tests: a core, and one edited screen per test.
class EditedScreenTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        m_pScreen = std::make_unique<EditedScreen>();
    }
    void TearDown() override
    {
        m_pScreen.reset();
        CoreTest::TearDown();
    }
    template <class S> S& settings(IZMScreenBaseGraphicsItemInterface* item)
    {
        return m_pScreen->SettingsOf<S>(item);
    }
    // Each kind placed on the screen: the item factory makes the kind's item class, at its
    // default size; more, when given, checks each placed item further (traced by its type id).
    void expectPlacedKinds(
        const std::vector<ItemKindRow>& kinds,
        const std::function<void(const ItemKindRow&, IZMScreenBaseGraphicsItemInterface*)>& more =
            {})
    {
        for (const ItemKindRow& kind : kinds) {
            SCOPED_TRACE(kind.id);
            IZMScreenBaseGraphicsItemInterface* item = m_pScreen->Place(kind.id);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(std::type_index(typeid(*item)), kind.type);
            EXPECT_EQ(item->getDefaultSize(), kind.size);
            if (more)
                more(kind, item);
        }
    }

    std::unique_ptr<EditedScreen> m_pScreen;
};

} // namespace zm_test
