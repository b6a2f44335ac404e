/*
 * Implements the common part of every project tree node: its identity, its list of children, its
 * comment and description, and the property tree shown for it. Construction settles the name and
 * then enters the element in the id registry, unless that is left to a later Register call;
 * destruction takes the entry out again. Changes to the children and to names are reported to the
 * naming helper in zm_core_detail, so code that alters either must keep those calls. Load, Save
 * and the property methods share the same two keys, and the operations at the end are neutral
 * defaults for subclasses to override.
 */
#include "core/base/zm_core_base_element.h"

#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core_element_naming_p.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_property_tree.h"
#include "core/link_fields/zm_link_fields.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <utility>

using namespace zm_ptree;

namespace {

// Keys of the element's own properties and rows.
constexpr char kCommentKey[] = "comment";
constexpr char kDescriptionKey[] = "description";
constexpr char kIdKey[] = "id";
constexpr char kTextEditor[] = "text";
constexpr char kNoEditor[] = "none";

// Graphic element type ids of screen items whose icon is drawn from their own content.
constexpr int kImageItem = 3000;
constexpr int kSvgItem = 3001;
constexpr int kVideoItem = 3002;
constexpr int kTextItem = 3003;
constexpr char kTextItemIcon[] = ":/Icons/texts.png";
constexpr int kItemIconSize = 32;

// Free functions here have no class context of their own, so the texts are looked up under the
// context "QObject".
QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

std::string pngBase64(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64().toStdString();
}

// The palette's name for a screen item, when the palette knows its (subtype, position) pair.
QString paletteName(int subtype, const QString& position, bool* found)
{
    *found = false;
    // Without an icon service found stays false, and callers then keep the name they already have.
    IZMCoreElementIcons* icons = ZMCoreIDEServices::ElementIcons();
    return icons ? icons->GetPaletteName(subtype, position, found) : QString();
}

} // namespace

ZMCoreBaseElement::ZMCoreBaseElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                                     const QString& position, Registration registration)
    : ZMCoreBaseElement(parent, type, GetNewElementID(), GetElementName(parent, type), subtype,
                        position, registration)
{
}

ZMCoreBaseElement::ZMCoreBaseElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                     QString name, int subtype, const QString& position)
    : ZMCoreBaseElement(parent, type, id, std::move(name), subtype, position, Registration::AtOnce)
{
}

ZMCoreBaseElement::ZMCoreBaseElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                     QString name, int subtype, const QString& position,
                                     Registration registration)
    : m_pParent(parent), m_iDirection(tdINOUT), m_sName(std::move(name)), m_sPosition(position),
      m_iSubtype(subtype), m_lID(id), m_eType(type)
{
    // A screen item's name follows its palette entry, also when loaded.
    if (m_eType == ZMElementType::Screen_Graphics_Item) {
        bool found = false;
        const QString shown = paletteName(m_iSubtype, m_sPosition, &found);
        if (found)
            m_sName = shown;
    }
    // Comes last, when the id and the final name are set. The subclass part is still not
    // constructed at this point, which is why an element made while other threads look up ids must
    // choose Later.
    if (registration == Registration::AtOnce)
        Register();
}

bool ZMCoreBaseElement::Register()
{
    return ZMCoreIDContainer::instance()->Add(m_lID, this);
}

ZMCoreBaseElement::~ZMCoreBaseElement()
{
    // By now the subclass part is already destroyed, so a lookup from another thread could still
    // meet a half-destroyed object; owners facing that call Unregister beforehand, and this second
    // call then finds nothing to undo.
    Unregister();
    zm_core_detail::ElementDestroyed(this);
}

void ZMCoreBaseElement::Unregister()
{
    // Only our own registration is undone: an element refused as a duplicate must not take the
    // first element's entry with it.
    if (ZMCoreIDContainer::isInstance()) {
        ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
        if (registry->Find(m_lID) == this)
            registry->Remove(m_lID);
    }
}

long ZMCoreBaseElement::GetParentID() const
{
    return m_pParent ? m_pParent->GetID() : -1;
}

// --- Children

ChildElements_sp_t& ZMCoreBaseElement::GetChildren()
{
    // The caller may change the list behind our back.
    zm_core_detail::TreeChanged();
    return m_lChildren;
}

void ZMCoreBaseElement::Add(ZMCoreBaseElement* element)
{
    // Starts a new reference count, so the element must not already be held by another shared
    // pointer: two counts would delete it twice.
    Add(QSharedPointer<ZMCoreBaseElement>(element));
}

void ZMCoreBaseElement::Add(QSharedPointer<ZMCoreBaseElement> element)
{
    // The list takes its share first, so the helper is told about a child that is already in place
    // and kept alive.
    m_lChildren.append(element);
    zm_core_detail::ChildAdded(this, element.data());
}

void ZMCoreBaseElement::Insert(int index, ZMCoreBaseElement* element)
{
    Insert(index, QSharedPointer<ZMCoreBaseElement>(element));
}

void ZMCoreBaseElement::Insert(int index, QSharedPointer<ZMCoreBaseElement> element)
{
    // With four children, an index of -3 inserts at 0 and an index of 9 inserts at 4, which
    // appends.
    m_lChildren.insert(std::clamp(index, 0, m_lChildren.size()), element);
    zm_core_detail::ChildAdded(this, element.data());
}

ZMCoreBaseElement* ZMCoreBaseElement::Get(int index) const
{
    if (index < 0 || index >= m_lChildren.size())
        return nullptr;
    return m_lChildren.at(index).data();
}

int ZMCoreBaseElement::IndexOf(const ZMCoreBaseElement* element) const
{
    // Compares addresses, not ids or names, so an equal-looking element elsewhere in the tree is
    // not found.
    for (int i = 0; i < m_lChildren.size(); ++i) {
        if (m_lChildren.at(i).data() == element)
            return i;
    }
    return -1;
}

void ZMCoreBaseElement::Remove(ZMCoreBaseElement* child)
{
    // The position is taken before ReleaseAll runs and used after it, so an override of ReleaseAll
    // must not add, remove or reorder entries of this list.
    const int index = IndexOf(child);
    if (index < 0)
        return;
    child->ReleaseAll();
    // Told while the child is still alive and listed; after the return the child may be deleted,
    // and the caller's pointer with it is no longer usable.
    zm_core_detail::ChildRemoving(this, child);
    // The entry may hold the last pointer: take it out of the list before it goes.
    const QSharedPointer<ZMCoreBaseElement> gone = m_lChildren.takeAt(index);
    Q_UNUSED(gone)
}

void ZMCoreBaseElement::Clear()
{
    zm_core_detail::TreeChanged();
    ChildElements_sp_t gone;
    // The children are released when gone leaves scope, after the member list is already empty, so
    // a child's destructor that looks at its parent never walks a list being torn down.
    gone.swap(m_lChildren);
}

// --- The subtree

void ZMCoreBaseElement::GetRemoveElements(QList<ZMCoreBaseElement*>& list,
                                          ZMCoreBaseElement* element)
{
    list.append(element);
    // The const view picks the overload that reports no change; the other one would signal a tree
    // change for each element visited. For A with children B and D, and C below B, the result is
    // A, B, C, D.
    for (const auto& child : std::as_const(*element).GetChildren())
        GetRemoveElements(list, child.data());
}

QList<ZMCoreBaseElement*> ZMCoreBaseElement::GetThisAndChildElements()
{
    // The list holds plain pointers that keep nothing alive, so it must not be used after elements
    // of the subtree have been removed.
    QList<ZMCoreBaseElement*> list;
    GetRemoveElements(list, this);
    return list;
}

QString ZMCoreBaseElement::GetPath() const
{
    QStringList names;
    for (const ZMCoreBaseElement* e = this; e; e = e->GetParent())
        names.prepend(e->GetName());
    // Dots inside names are not escaped, so a path cannot be split back into names reliably.
    return names.join(QLatin1Char('.'));
}

QString ZMCoreBaseElement::GetPath(ZMElementType stop) const
{
    QStringList names(GetName());
    // The test starts at the parent, so the element's own kind is not compared. For a chain A, B,
    // C, D with B of kind stop, D gives "C.D", and B itself gives "A.B" if A is of another kind.
    for (const ZMCoreBaseElement* e = GetParent(); e && e->GetType() != stop; e = e->GetParent())
        names.prepend(e->GetName());
    return names.join(QLatin1Char('.'));
}

// --- Property sheet

// The element's own flags hold however it is shown (a timer has no angle row whether it was
// clicked on its screen or brought back by an undo); a caller's flags add to them.
void ZMCoreBaseElement::ShowProperties(QFlags<GetPropertiesFlag> flags)
{
    IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget();
    if (!sheet)
        return;
    // GetProperties is virtual, so the sheet receives the rows of the subclass as well as the base
    // ones.
    sheet->SetProperties(GetProperties(flags | PropertiesFlags()));
    sheet->SetIHandler(this);
}

void ZMCoreBaseElement::ResetProperties()
{
    if (IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget())
        sheet->Reset();
}

void ZMCoreBaseElement::UpdateProperties(QVariant, QVariant) {}

void ZMCoreBaseElement::UpdateProperties(ptree& tree, QVariant)
{
    ForEachEditedRow(tree, [this](const std::string& name, const ptree& row) {
        if (name == kCommentKey)
            ReadValue(row, m_sComment);
        else if (name == kDescriptionKey)
            ReadValue(row, m_sDescription);
    });
}

void ZMCoreBaseElement::UndoUpdateProperties(ptree& tree, QVariant value)
{
    // Undo is the same operation fed with another tree. The call is virtual, so a subclass that
    // extends UpdateProperties gets its rows restored without overriding this method too.
    UpdateProperties(tree, QVariant(value));
}

QFlags<GetPropertiesFlag> ZMCoreBaseElement::PropertiesFlags()
{
    return m_PropertiesFlags;
}

void ZMCoreBaseElement::SetPropertiesFlags(QFlags<GetPropertiesFlag> flags)
{
    m_PropertiesFlags = flags;
}

ptree ZMCoreBaseElement::GetProperties(QFlags<GetPropertiesFlag>)
{
    ptree tree;
    AppendAttribute(AppendNode(tree, kOptions), kEvents, FlagText(false));

    QString title = m_sName;
    // The palette is asked again, so a name set later by SetName does not show in the caption
    // while the palette knows the item. The stored name is left alone.
    if (m_eType == ZMElementType::Screen_Graphics_Item) {
        bool found = false;
        const QString shown = paletteName(m_iSubtype, m_sPosition, &found);
        if (found)
            title = shown;
    }
    ptree& caption = AppendNode(tree, kCaption);
    AppendAttribute(caption, kTitle, Text(title));
    AppendAttribute(caption, kPixmap, IconText());

    AppendRow(tree, kIdKey, tr("ID"), kNoEditor, NumberText(m_lID));

    ptree& general = AppendGroup(tree, tr("General"));
    AppendRow(general, kCommentKey, tr("Comment"), kTextEditor, Text(m_sComment));
    // Only the workstation offers this row for editing, yet Load and Save carry the description
    // for every kind of element.
    if (m_eType == ZMElementType::ARM)
        AppendRow(general, kDescriptionKey, tr("Description"), kTextEditor, Text(m_sDescription));
    return tree;
}

std::string ZMCoreBaseElement::IconText()
{
    IZMCoreElementIcons* icons = ZMCoreIDEServices::ElementIcons();
    QImage image;
    if (m_eType != ZMElementType::Screen_Graphics_Item) {
        if (icons)
            image = icons->GetProjectTreeIcon(this, m_eType);
    } else if (m_iSubtype == kImageItem || m_iSubtype == kSvgItem || m_iSubtype == kVideoItem) {
        image = QImage(kItemIconSize, kItemIconSize, QImage::Format_ARGB32);
        // A new QImage of a given size has undefined pixels; the fill also gives a plain white
        // icon when the item has no picture.
        image.fill(Qt::white);
        const QImage picture = GetScreenItemIconPicture();
        if (!picture.isNull()) {
            QPainter painter(&image);
            // Scales to the whole rectangle without keeping proportions, so a 64 x 16 picture is
            // squeezed to 32 x 32.
            painter.drawImage(image.rect(), picture);
        }
    } else if (m_iSubtype == kTextItem) {
        // Loaded once and kept for the life of the process.
        static QImage textIcon;
        // While no icon service is there the static image stays null, so a later call tries again.
        if (textIcon.isNull() && icons)
            textIcon = icons->GetResourceIcon(QString::fromLatin1(kTextItemIcon));
        image = textIcon;
    } else if (icons) {
        bool found = false;
        image = icons->GetPaletteIcon(m_iSubtype, m_sPosition, &found);
        if (!found)
            image = icons->GetProjectTreeIcon(this, m_eType);
    }
    return image.isNull() ? std::string() : pngBase64(image);
}

// --- Element operations

CZMDirection ZMCoreBaseElement::GetDirection()
{
    return static_cast<CZMDirection>(m_iDirection);
}

void ZMCoreBaseElement::SetName(QString name)
{
    // The new name is in place before the helper is told, and the old one is passed along because
    // the element no longer has it.
    const QString oldName = std::exchange(m_sName, std::move(name));
    zm_core_detail::ElementRenamed(this, oldName);
}

void ZMCoreBaseElement::ReleaseAll() {}

bool ZMCoreBaseElement::IsEditable()
{
    return false;
}

QWidget* ZMCoreBaseElement::GetEditor(QWidget*, bool* existed)
{
    // Set even though there is no editor, so a caller never reads an unset flag beside the null
    // result.
    if (existed)
        *existed = false;
    return nullptr;
}

bool ZMCoreBaseElement::Load(const ptree& node, const std::string&)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kCommentKey)
            ReadValue(property, m_sComment);
        else if (name == kDescriptionKey)
            ReadValue(property, m_sDescription);
    });
    return true;
}

void ZMCoreBaseElement::Save(ptree& node, const std::string&)
{
    // Both properties are written even when empty. The captions are translated but the keys are
    // not, so a project saved under one interface language loads under another.
    AppendProperty(node, kCommentKey, Text(tr("Comment")), Text(m_sComment));
    AppendProperty(node, kDescriptionKey, Text(tr("Description")), Text(m_sDescription));
}

void ZMCoreBaseElement::ElementNameChanged() {}

void ZMCoreBaseElement::UpdateFormProperties(bool) {}

// From here on the defaults mean "no links": false for nothing removed or updated, null for no
// link field found.
bool ZMCoreBaseElement::RemoveLink(long, QString, ZMLinkRemoveCmd)
{
    return false;
}

void ZMCoreBaseElement::RemoveLinks() {}

void ZMCoreBaseElement::ClearLinks() {}

bool ZMCoreBaseElement::UpdateLink(QVariant, QVariant)
{
    return false;
}

ZMLinkBase* ZMCoreBaseElement::GetLink(const QString&)
{
    return nullptr;
}

ZMLinkBase* ZMCoreBaseElement::GetLink(long, long, const QString&)
{
    return nullptr;
}

void ZMCoreBaseElement::ResetLayer() {}

// Together with the empty ResetLayer, this keeps an element without layers at index 0.
int ZMCoreBaseElement::GetLayerIndex()
{
    return 0;
}
