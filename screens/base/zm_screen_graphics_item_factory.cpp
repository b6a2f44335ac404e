#include "screens/base/zm_screen_graphics_item_factory.h"

#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "screens/base/zm_fish_graphics_svg_item.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_triple.h"
#include "zm_common/process/zm_assert.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QSvgRenderer>
#include <QtDebug>

#include <map>
#include <utility>

namespace {

using Key = std::pair<bool, int>; // (library, id)

std::map<Key, ZMScreenGraphicsItemFactory::Creator>& creators()
{
    static std::map<Key, ZMScreenGraphicsItemFactory::Creator> table;
    return table;
}

// The value of a resource id, or a default value when empty; the wrong type throws.
template <class T> T valueOr(const std::any& value)
{
    return value.has_value() ? std::any_cast<const T&>(value) : T();
}

// A size the content gives, or args.size (the row's) where it gives none: an empty picture or
// frame is 0 x 0 and a document the renderer cannot read reports -1 x -1, either of which would be
// placed and stored as the element's size. Such an item gets the default size instead and can be
// resized like any other.
void sizeByContent(ZMScreenGraphicsItemArgs& args, const QSizeF& content)
{
    if (!content.isEmpty())
        args.size = content;
}

// Unpacks a resource's initial value into args.content and sizes the item from it.
void unpackResource(ZMScreenGraphicsItemArgs& args, const std::any& value)
{
    switch (args.info.resource) {
    case ZMScreenResourceKind::Image: {
        const QImage picture = valueOr<QImage>(value);
        sizeByContent(args, QSizeF(picture.size()));
        args.content = picture;
        break;
    }
    case ZMScreenResourceKind::Svg: {
        const QByteArray document = valueOr<QByteArray>(value);
        const QSvgRenderer renderer(document);
        const QSize size = renderer.isValid() ? renderer.defaultSize() : QSize();
        if (size.isEmpty() && !document.isEmpty())
            qWarning() << "SVG resource without a readable size; the item is placed with the "
                          "default size";
        sizeByContent(args, QSizeF(size));
        args.content = document;
        break;
    }
    case ZMScreenResourceKind::Video: {
        const QPixmap frame = valueOr<triple<QByteArray, QPixmap, QString>>(value).second;
        sizeByContent(args, QSizeF(frame.size()));
        args.content = frame;
        break;
    }
    case ZMScreenResourceKind::Text:
        args.content = valueOr<triple<QString, QString, QString>>(value).second;
        break;
    case ZMScreenResourceKind::None:
        break;
    }
}

} // namespace

IZMScreenBaseGraphicsItemInterface*
ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(int typeId, QString libraryName,
                                                   const std::any& value, QWidget* parent)
{
    if (!libraryName.isEmpty())
        return GetScreenGraphicsLibraryItem(typeId, std::move(libraryName), value, parent);

    const ZMScreenElementTypeInfo* info = ZMScreenElementTypeIds::Find(typeId, false);
    if (!info)
        return new ZMFishGraphicsSVGItem(typeId);
    ZMScreenGraphicsItemArgs args{typeId,     libraryName, *info, info->DefaultSize(),
                                  std::any(), parent};
    unpackResource(args, value);
    return create(args);
}

IZMScreenBaseGraphicsItemInterface*
ZMScreenGraphicsItemFactory::create(const ZMScreenGraphicsItemArgs& args)
{
    const auto it = creators().find({args.info.library, args.typeId});
    if (it != creators().end()) {
        if (IZMScreenBaseGraphicsItemInterface* item = it->second(args))
            return item;
    }
    return new ZMFishGraphicsSVGItem(args.typeId);
}

void ZMScreenGraphicsItemFactory::SetCreator(int typeId, bool library, Creator creator)
{
    ZM_ASSERT(ZMScreenElementTypeIds::Find(typeId, library) != nullptr);
    if (creator)
        creators()[{library, typeId}] = std::move(creator);
    else
        creators().erase({library, typeId});
}

bool ZMScreenGraphicsItemFactory::HasCreator(int typeId, bool library)
{
    return creators().count({library, typeId}) != 0;
}

ZMScreenGraphicsItemRegistration::ZMScreenGraphicsItemRegistration(
    std::vector<int> ids, ZMScreenGraphicsItemFactory::Creator creator, bool library)
    : m_lIds(std::move(ids)), m_bLibrary(library)
{
    for (int id : m_lIds)
        ZMScreenGraphicsItemFactory::SetCreator(id, m_bLibrary, creator);
}

ZMScreenGraphicsItemRegistration::~ZMScreenGraphicsItemRegistration()
{
    for (int id : m_lIds)
        ZMScreenGraphicsItemFactory::SetCreator(id, m_bLibrary, {});
}
