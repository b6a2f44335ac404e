/*
 * Builds a screen item's element from its type id by finding a creator in one table keyed by the
 * library flag and the id, and falls back to a plain placeholder when there is no entry or the
 * creator yields null. A request with a library name branches off to the library variant before
 * any check made here. Families fill and clear the table through registration objects, and a
 * dialog can be attached to an entry afterwards. The table, the dialog runner and the pending undo
 * step are function-local statics shared by the whole process.
 */
#include "screens/base/zm_tree_node_graphics_element_factory.h"

#include "core/elements/izm_screen_editor.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_triple.h"
#include "zm_common/process/zm_assert.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QObject>
#include <QPixmap>

#include <map>
#include <typeinfo>
#include <utility>

namespace {

using Key = std::pair<bool, int>; // (library, id)

// A template because Registration is a private nested type that this free function cannot name;
// the factory's members pass it in. The static inside is built on first call, so registration
// constants in other files may run in any start-up order, and it outlives the constants that
// filled it.
template <class Registration> std::map<Key, Registration>& registrations()
{
    static std::map<Key, Registration> table;
    return table;
}

ZMTreeNodeGraphicsElementFactory::DialogRunner& dialogRunner()
{
    static ZMTreeNodeGraphicsElementFactory::DialogRunner runner;
    return runner;
}

// A resource's initial value must be empty or of the resource's type; checked before anything is
// made, so that a wrong value never leaves half an element behind.
void checkResourceValue(ZMScreenResourceKind kind, const std::any& value)
{
    if (!value.has_value())
        return;
    const std::type_info* expected = nullptr;
    switch (kind) {
    case ZMScreenResourceKind::Image:
        expected = &typeid(QImage);
        break;
    case ZMScreenResourceKind::Svg:
        expected = &typeid(QByteArray);
        break;
    case ZMScreenResourceKind::Video:
        expected = &typeid(triple<QByteArray, QPixmap, QString>);
        break;
    case ZMScreenResourceKind::Text:
        expected = &typeid(triple<QString, QString, QString>);
        break;
    case ZMScreenResourceKind::None:
        return;
    }
    // The match is exact, with no conversion: a QPixmap given for an Image id throws although it
    // could be turned into a QImage.
    if (value.type() != *expected)
        throw std::bad_any_cast();
}

// The factory creates every screen item the project model loads or pastes while this library is
// loaded; it overrides the placeholder class the core library (loaded first) registers for the
// kind, which takes over again when this library goes.
const ZMTreeNodeElementRegistration<ZMScreenBaseGraphicsItemElement> screenItemKind{
    {ZMElementType::Screen_Graphics_Item}, [](const ZMTreeNodeElementArgs& a) {
        // The stored position goes in as the library name, so a non-empty one takes the library
        // route. With configure false and no view, loading asks for no dialog.
        ZMScreenBaseGraphicsItemElement* element =
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                a.parent, a.type, a.id, a.name, a.subtype, a.position, std::any(), false, nullptr);
        // A loaded or pasted resource element keeps the name it was stored with; only a new one
        // is named after its kind.
        if (!a.name.isEmpty())
            element->SetName(a.name);
        return element;
    }};

} // namespace

ZMScreenBaseGraphicsItemElement* ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
    ZMCoreBaseElement* parent, ZMElementType type, long id, QString name, int typeId,
    const QString& libraryName, const std::any& value, bool configure, QWidget* view)
{
    if (!libraryName.isEmpty())
        return GetScreenGraphicsLibraryItemHolder(parent, type, id, std::move(name), typeId,
                                                  libraryName, value, configure, view);

    // An unlisted id gives null here, which makes resource false and registration null, and so
    // ends in the placeholder.
    const ZMScreenElementTypeInfo* info = ZMScreenElementTypeIds::Find(typeId, false);
    const bool resource = info && info->resource != ZMScreenResourceKind::None;
    if (resource)
        checkResourceValue(info->resource, value);

    // Only the resource ids take the initial value; the others start from their defaults.
    ZMScreenGraphicsElementArgs args{
        parent, type, id, std::move(name), typeId, libraryName, resource ? value : std::any()};
    const Registration* registration = info ? find(typeId, false) : nullptr;
    ZMScreenBaseGraphicsItemElement* element = registration ? registration->creator(args) : nullptr;
    if (!element)
        element = plainElement(args);

    // This replaces the name passed in, on a placeholder too; info cannot be null here, since
    // resource is true only with it.
    if (resource)
        element->SetName(QObject::tr(info->elementName));
    if (typeId == ZMScreenElementTypeIds::Timer)
        element->SetPropertiesFlags(kNoAngleRow); // a timer cannot turn: no angle row
    return element;
}

ZMScreenBaseGraphicsItemElement* ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
    ZMCoreBaseElement* parent, ZMElementType type, int typeId, const QString& libraryName,
    const std::any& value, bool configure, QWidget* view)
{
    // Taken in its own statement so that it precedes the making of the name; C++ leaves the order
    // of arguments within one call open.
    const long id = GetNewElementID();
    return GetScreenGraphicsItemHolder(parent, type, id, GetElementName(parent, type), typeId,
                                       libraryName, value, configure, view);
}

ZMScreenBaseGraphicsItemElement*
ZMTreeNodeGraphicsElementFactory::plainElement(const ZMScreenGraphicsElementArgs& args)
{
    return new ZMScreenPlaceholderItemElement(args.parent, args.type, args.id, args.name,
                                              args.typeId, args.libraryName);
}

// The pointer stays valid while other ids are added or removed, as std::map never moves its nodes,
// but not once this entry is erased.
const ZMTreeNodeGraphicsElementFactory::Registration*
ZMTreeNodeGraphicsElementFactory::find(int typeId, bool library)
{
    const auto& table = registrations<Registration>();
    const auto it = table.find({library, typeId});
    return it != table.end() ? &it->second : nullptr;
}

void ZMTreeNodeGraphicsElementFactory::SetCreator(int typeId, bool library, Creator creator,
                                                  DialogMaker dialog)
{
    ZM_ASSERT(ZMScreenElementTypeIds::Find(typeId, library) != nullptr);
    auto& table = registrations<Registration>();
    // Registering an id again replaces creator and dialog together, so a dialog given through
    // SetDialog is lost. Removal goes by key alone, and removing an absent id does nothing.
    if (creator)
        table[{library, typeId}] = Registration{std::move(creator), std::move(dialog)};
    else
        table.erase({library, typeId});
}

bool ZMTreeNodeGraphicsElementFactory::HasCreator(int typeId, bool library)
{
    return find(typeId, library) != nullptr;
}

void ZMTreeNodeGraphicsElementFactory::SetDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

bool ZMTreeNodeGraphicsElementFactory::SetDialog(int typeId, bool library, DialogMaker dialog)
{
    auto& table = registrations<Registration>();
    // Looked up with find, since operator[] would insert an entry without a creator, which
    // HasCreator would then report as present.
    const auto it = table.find({library, typeId});
    if (it == table.end())
        return false;
    it->second.dialog = std::move(dialog);
    return true;
}

namespace {

std::unique_ptr<IZMScreenUndoStep>& placementStep()
{
    static std::unique_ptr<IZMScreenUndoStep> step;
    return step;
}

} // namespace

void ZMTreeNodeGraphicsElementFactory::SetPlacementStep(std::unique_ptr<IZMScreenUndoStep> step)
{
    // There is a single slot: a step not yet taken is destroyed by the next one, and null just
    // empties it.
    placementStep() = std::move(step);
}

std::unique_ptr<IZMScreenUndoStep> ZMTreeNodeGraphicsElementFactory::TakePlacementStep()
{
    // Moving out leaves the slot null, so a second call returns null until another step is set.
    return std::move(placementStep());
}

int ZMTreeNodeGraphicsElementFactory::runDialog(QDialog& dialog)
{
    return dialogRunner() ? dialogRunner()(dialog) : dialog.exec();
}

ZMScreenGraphicsElementRegistration::ZMScreenGraphicsElementRegistration(
    std::vector<int> ids, ZMTreeNodeGraphicsElementFactory::Creator creator, bool library,
    ZMTreeNodeGraphicsElementFactory::DialogMaker dialog)
    : m_lIds(std::move(ids)), m_bLibrary(library)
{
    // Creator and dialog are copied for each id, not moved, because all the ids share them.
    for (int id : m_lIds)
        ZMTreeNodeGraphicsElementFactory::SetCreator(id, m_bLibrary, creator, dialog);
}

ZMScreenGraphicsElementRegistration::~ZMScreenGraphicsElementRegistration()
{
    // The empty creator makes SetCreator erase the entry, its dialog included.
    for (int id : m_lIds)
        ZMTreeNodeGraphicsElementFactory::SetCreator(id, m_bLibrary, {});
}
