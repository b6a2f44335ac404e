#pragma once

// ZMScreenGraphicsItemFactory turns a screen element type id and library name into a new
// graphics item of the screen editor. The screen editor calls it when it shows a screen, when
// the user picks a palette entry and when a library resource is dragged onto a screen. It only
// constructs: the caller sets holder, scene, view, screen and geometry afterwards.
//
// Item classes live with their element families, which register a creator per id here (a
// ZMScreenGraphicsItemRegistration constant in the family's own file). An id that the type-id
// table does not list, or whose family has not registered, gives the placeholder item
// ZMFishGraphicsSVGItem carrying the id, so a project with kinds this build does not offer still
// opens. For the resource ids the factory unpacks the initial value and sizes the item itself
// (by the content, or by the row where the content gives no size); the creator receives the
// content and the size. Every other item is built at its row's default size.
//
// Ownership: the caller owns the returned item (never null). The creator table is process-wide
// and built on first use; whoever registers a creator removes it before its code goes away.
// Thread: GUI thread only.
// Errors: an initial value of the wrong type for a resource id throws std::bad_any_cast before
// any item is made; a creator's exception passes to the caller. Registering a creator for an
// unlisted id is a programming error (ZM_ASSERT).

#include <QSizeF>
#include <QString>

#include <any>
#include <functional>
#include <vector>

class IZMScreenBaseGraphicsItemInterface;
class QGraphicsItem;
class QWidget;
struct ZMScreenElementTypeInfo;

// What a creator receives.
struct ZMScreenGraphicsItemArgs
{
    int typeId;
    QString libraryName;
    const ZMScreenElementTypeInfo& info;
    // The row's default size, or for a resource the size its content gives where it gives one.
    QSizeF size;
    // Resource ids: the unpacked content (QImage, QByteArray with the SVG document, QPixmap with
    // the clip's first frame, QString with the text); empty for other ids.
    std::any content;
    // Reaches only the embedded widgets of the event log and the chart; may be null.
    QWidget* parentWidget;
};

class ZMScreenGraphicsItemFactory
{
public:
    using Creator =
        std::function<IZMScreenBaseGraphicsItemInterface*(const ZMScreenGraphicsItemArgs&)>;

    // A new item for typeId; with a non-empty libraryName the library operation decides.
    static IZMScreenBaseGraphicsItemInterface*
    GetScreenGraphicsItem(int typeId, QString libraryName, const std::any& value, QWidget* parent);
    // The item of a fire-alarm library id; value and parent are not used.
    static IZMScreenBaseGraphicsItemInterface* GetScreenGraphicsLibraryItem(int libraryId,
                                                                            QString libraryName,
                                                                            const std::any& value,
                                                                            QWidget* parent);

    // Registers (or, with an empty creator, removes) the creator of one listed id.
    static void SetCreator(int typeId, bool library, Creator creator);
    static bool HasCreator(int typeId, bool library);

    // Creators for the two constructor forms of item classes: Item(typeId, parentItem) and, for
    // library items, Item(libraryId, libraryName, parentItem).
    template <class Item> static Creator ConstructFromId()
    {
        return [](const ZMScreenGraphicsItemArgs& a) -> IZMScreenBaseGraphicsItemInterface* {
            return new Item(a.typeId, nullptr);
        };
    }
    template <class Item> static Creator ConstructLibraryItem()
    {
        return [](const ZMScreenGraphicsItemArgs& a) -> IZMScreenBaseGraphicsItemInterface* {
            QString name = a.libraryName;
            return new Item(a.typeId, name, nullptr);
        };
    }

private:
    static IZMScreenBaseGraphicsItemInterface* create(const ZMScreenGraphicsItemArgs& args);
};

// Makes the factory create items of a family for its ids while this object lives; the family
// keeps one as a constant in its own file.
class ZMScreenGraphicsItemRegistration
{
public:
    ZMScreenGraphicsItemRegistration(std::vector<int> ids,
                                     ZMScreenGraphicsItemFactory::Creator creator,
                                     bool library = false);
    ~ZMScreenGraphicsItemRegistration();
    ZMScreenGraphicsItemRegistration(const ZMScreenGraphicsItemRegistration&) = delete;
    ZMScreenGraphicsItemRegistration& operator=(const ZMScreenGraphicsItemRegistration&) = delete;

private:
    std::vector<int> m_lIds;
    bool m_bLibrary;
};
