#pragma once

// Shared by the factory tests: a GUI application for the items, and fixture item and element
// classes that stand for families registered in their own files.

#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_base_graphics_svg_item.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "tests/core/zm_core_test_support.h"

#include <QApplication>
#include <QGraphicsItem>

#include <any>
#include <memory>

namespace zm_test {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_screen_factories";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// An item of a registered family, built from its id alone.
class FixtureItem : public ZMScreenBaseGraphicsSvgItem
{
public:
    FixtureItem(int typeId, QGraphicsItem* parentItem)
        : ZMScreenBaseGraphicsSvgItem(nullptr, typeId, parentItem)
    {
    }
};

// A library item: keeps the library name it was made with.
class FixtureLibraryItem : public ZMScreenBaseGraphicsSvgItem
{
public:
    FixtureLibraryItem(int libraryId, QString& libraryName, QGraphicsItem* parentItem)
        : ZMScreenBaseGraphicsSvgItem(nullptr, libraryId, parentItem), m_sLibraryName(libraryName)
    {
    }
    QString m_sLibraryName;
};

// A resource item: keeps what the factory handed over.
class FixtureResourceItem : public ZMScreenBaseGraphicsSvgItem
{
public:
    explicit FixtureResourceItem(const ZMScreenGraphicsItemArgs& args)
        : ZMScreenBaseGraphicsSvgItem(nullptr, args.typeId), m_Size(args.size),
          m_Content(args.content)
    {
    }
    QSizeF m_Size;
    std::any m_Content;
};

// An element with settings: keeps the initial value its constructor was given.
class FixtureElement : public ZMScreenBaseGraphicsItemElement
{
public:
    FixtureElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                   int subtype, const QString& position, const std::any& initial)
        : ZMScreenBaseGraphicsItemElement(parent, type, id, std::move(name), subtype, position),
          m_Initial(initial)
    {
    }
    std::any m_Initial;
};

// A new item deleted at the end of the scope.
inline std::unique_ptr<QGraphicsItem> owned(IZMScreenBaseGraphicsItemInterface* item)
{
    return std::unique_ptr<QGraphicsItem>(item ? item->GetGraphicsItem() : nullptr);
}

class FactoryTest : public CoreTest
{
protected:
    void SetUp() override
    {
        ensureApplication();
        CoreTest::SetUp();
    }
};

} // namespace zm_test
