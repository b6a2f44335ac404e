// Element records, the clipboard, the deletion of the selection and the element undo steps of
// the screen canvas.

#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_element_type.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_project_file_reader.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/settings/zm_settings_field_table.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_scene.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "core/link_fields/zm_link_fields.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QGraphicsItem>
#include <QMimeData>

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <sstream>
#include <stdexcept>

using boost::property_tree::ptree;

namespace {

// Turns screen elements into property tree records and makes elements from them again, for the
// clipboard as well as for undo. Copy writes the selection as XML; paste parses it, makes the
// elements with new ids, adds them to the screen, restores their links and rebuilds the view
// through setElement before recording an undo step. Deletion records first and removes afterwards.
// The undo steps address elements by child index and keep the recorded ids. Changes of the child
// list are announced to the change container, and a step that cannot be carried out is rolled
// back.
constexpr char kScada[] = "ZM_SCADA";
constexpr char kElement[] = "element";
// The save and restore words belong together: ElementNode passes the first to Save, MakeElements
// the second to Load.
constexpr char kSaveGuid[] = "save guid";
constexpr char kRestoreGuid[] = "restore guid";

// Appends one "property" child with its three attributes. add_child keeps equal keys side by side,
// whereas put on the same path would overwrite the property written before.
void addProperty(ptree& node, const char* name, const std::string& title, const std::string& value)
{
    ptree property;
    property.put("<xmlattr>.name", name);
    property.put("<xmlattr>.title", title);
    property.put("<xmlattr>.value", value);
    node.add_child("property", property);
}

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// What an element record names before the element's own nodes.
struct RecordHeader
{
    // These defaults remain when a record lacks the property concerned, so a record without a
    // subtype yields -1.
    ZMElementType type = ZMElementType::Undefined;
    long id = -1;
    QString name;
    int subtype = -1;
    QString position;
};

// Reads the header of an element node; false when the node is no screen item record.
bool readHeader(const ptree& node, RecordHeader& header)
{
    // A missing type attribute reads as empty text and refuses the record instead of throwing.
    const std::string type = node.get<std::string>("<xmlattr>.type", std::string());
    if (type.empty())
        return false;
    header.type = GetElementTypeByName(type);
    // Only screen items live on a screen; text from elsewhere naming other kinds is refused.
    if (header.type != ZMElementType::Screen_Graphics_Item)
        return false;
    for (const auto& child : node) {
        // An element inside an element refuses the record, since a screen's items are a flat list.
        if (child.first == kElement)
            return false;
        // Other nodes are the element's own content and are left to its Load.
        if (child.first != "property")
            continue;
        const std::string name = child.second.get<std::string>("<xmlattr>.name", std::string());
        const QString title =
            QString::fromStdString(child.second.get<std::string>("<xmlattr>.title", std::string()));
        const QString value =
            QString::fromStdString(child.second.get<std::string>("<xmlattr>.value", std::string()));
        // Stays true for text properties; only the number conversions can clear it. An id of
        // "12a", an empty one or one too large for long refuses the record.
        bool ok = true;
        if (name == "id")
            header.id = value.toLong(&ok, 10);
        else if (name == "elementname")
            header.name = title;
        else if (name == "subtype")
            header.subtype = value.toInt(&ok, 10);
        else if (name == "position")
            header.position = value;
        if (!ok)
            return false;
    }
    return true;
}

QString programTitle()
{
    return zm_ide::Settings::instance()->GetProgramTitle();
}

// Called before elements are taken off the screen, as the property sheet may be showing one of
// them. Does nothing when there is no sheet.
void resetSheet()
{
    if (IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget())
        sheet->Reset();
}

// A link of a pasted element: the linked property and the far element's id.
using HeldLink = QPair<QString, long>;

// Lists one entry per link record, repeated ones included, because linksLeftOut compares by count
// as well as by content.
QList<HeldLink> heldLinks(const QList<QSharedPointer<ZMCoreBaseElement>>& elements)
{
    QList<HeldLink> links;
    for (const auto& element : elements) {
        auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element.data());
        if (!item)
            continue;
        item->ForEachHeldLinkRecords([&links](const QList<LinkRecord>& records) {
            for (const LinkRecord& record : records)
                links << qMakePair(record.subname, record.external_id);
        });
    }
    return links;
}

// Enough to find them in the property sheet; the count says how many more there are.
constexpr int kNamedLinks = 5;

// Why the paste holds fewer links than the copy: a far element this project does not hold (a
// copy from another project, whose ids name other elements here or none), or no longer the one
// the link was made with. Such links are left out rather than bound to whatever holds the id;
// empty when none was.
QString linksLeftOut(const QList<HeldLink>& copied, const QList<HeldLink>& kept)
{
    QStringList named;
    int count = 0;
    // A working copy from which matches are struck off one at a time. If a link was copied twice
    // and kept once, the first finds its match and the second counts as left out.
    QList<HeldLink> remaining = kept;
    for (const HeldLink& link : copied) {
        if (remaining.removeOne(link))
            continue;
        // The count goes on past the limit while the names stop. Seven lost links give the number
        // 7, five names and a trailing "; ...".
        if (++count <= kNamedLinks)
            named << QObject::tr("\"%1\" to id %2").arg(link.first, QString::number(link.second));
    }
    if (count == 0)
        return QString();
    // The names and the ellipsis go in with one two-argument call, so a "%3" inside a property
    // name is not taken for a placeholder.
    return QObject::tr("The paste left out %1 link(s) to elements this project does not hold: "
                       "%2%3. Link the pasted elements again in the property sheet.")
        .arg(count)
        .arg(named.join(QStringLiteral("; ")),
             count > kNamedLinks ? QStringLiteral("; ...") : QString());
}

// Tells the kinds of the copied elements the paste left out because this program does not know
// them (copied in a later version, or a byte of the kind's name changed), each kind once, as the
// open of a project does.
void tellUnknownKinds(const QStringList& kinds)
{
    if (kinds.isEmpty())
        return;
    QStringList named;
    for (const QString& kind : kinds) {
        // The kind is text from the clipboard, so it goes through QuotedStoredText before it is
        // shown; duplicates are dropped by comparing this quoted form.
        const QString quoted =
            QLatin1Char('"') + zm_settings::QuotedStoredText(kind.toStdString()) + QLatin1Char('"');
        if (!named.contains(quoted))
            named << quoted;
    }
    // The number counts elements while the list names kinds. Two elements of one kind and one of
    // another give 3 and two names.
    ZMCoreIDEServices::ShowMessage(
        ZMCoreMessageKind::Warning,
        QObject::tr("The paste left out %n copied element(s) of a kind this program does not "
                    "know (a later version copied them, or a byte of the kind's name changed): "
                    "%1. Paste them in the version that copied them.",
                    nullptr, kinds.size())
            .arg(named.join(QStringLiteral(", "))));
}

} // namespace

namespace zm_screen_records {

// Writes the header that readHeader needs to create an element, then lets the element add its own
// nodes through Save. The property names here must match those in readHeader.
ptree ElementNode(ZMCoreBaseElement& element)
{
    ptree node;
    node.put("<xmlattr>.type", GetElementTypeName(element.GetType()));
    addProperty(node, "id", std::string(), std::to_string(element.GetID()));
    addProperty(node, "elementname", utf8(element.GetName()), std::string());
    addProperty(node, "subtype", std::string(), std::to_string(element.GetSubtype()));
    addProperty(node, "position", std::string(), utf8(element.GetElementPosition()));
    element.Save(node, kSaveGuid);
    return node;
}

// Has the same shape as a clipboard holding a single element, which lets MakeElements read both.
ptree RecordOf(ZMCoreBaseElement& element)
{
    ptree root;
    root.add_child(kScada, ptree()).add_child(kElement, ElementNode(element));
    return root;
}

bool MakeElements(const ptree& scada, ZMCoreBaseElement* screen, bool newIds,
                  QList<QSharedPointer<ZMCoreBaseElement>>& made, QStringList* unknownKinds)
{
    made.clear();
    // Elements are collected here and handed over only at the end, so a bad record later in the
    // list leaves made empty.
    QList<QSharedPointer<ZMCoreBaseElement>> elements;
    for (const auto& child : scada) {
        if (child.first != kElement)
            continue;
        const std::string kind = child.second.get<std::string>("<xmlattr>.type", std::string());
        // Without unknownKinds the node goes on to readHeader, which accepts screen items only.
        // Paste can therefore skip unknown kinds, while an undo step does not pass over them
        // silently.
        if (unknownKinds && IsUnknownElementTypeName(kind)) {
            unknownKinds->append(QString::fromStdString(kind));
            continue;
        }
        RecordHeader header;
        // One unreadable record refuses the whole set, so the caller has no partial result to deal
        // with.
        if (!readHeader(child.second, header))
            return false;
        const long id = newIds ? GetNewElementID() : header.id;
        // The element gets screen as its parent here, but joining the list of children is left to
        // the caller, by Add or Insert.
        QSharedPointer<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            screen, header.type, id, header.name, header.subtype, header.position, false));
        if (!element)
            return false;
        element->Load(child.second, kRestoreGuid);
        // Must follow Load, which brings in link records still naming the copied element's id.
        // With a recorded id of 12 and a new one of 57, this call passes 57 to them.
        if (newIds)
            element->UpdateLink(QVariant(QStringLiteral("update self id")),
                                QVariant(QString::number(id)));
        elements << element;
    }
    made = elements;
    return true;
}

} // namespace zm_screen_records

// --- Clipboard.

bool ZMScreenEditorScreenWidget::isCopy() const
{
    return !m_pScene->selectedItems().isEmpty();
}

// Looks only for the format, not at the content, so OnPaste may still refuse what this reports as
// available.
bool ZMScreenEditorScreenWidget::isPaste() const
{
    const QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data && data->hasFormat(QString::fromLatin1(kScreenClipboardFormat));
}

void ZMScreenEditorScreenWidget::OnCopy()
{
    WaitCursor busy;
    doCopyCut(false);
}

void ZMScreenEditorScreenWidget::OnCut()
{
    WaitCursor busy;
    doCopyCut(true);
}

void ZMScreenEditorScreenWidget::doCopyCut(Zm::bool_t cut)
{
    QList<QGraphicsItem*> selected = m_pScene->selectedItems();
    if (selected.isEmpty())
        return;
    // Bottom-most first, so a paste keeps the copied stacking order.
    const QList<QGraphicsItem*> all = m_pScene->items(Qt::DescendingOrder);
    // all runs from the topmost item down, so a higher index lies further below. For all = C, B, A
    // the selection sorts to A, B, C.
    std::sort(selected.begin(), selected.end(), [&all](QGraphicsItem* a, QGraphicsItem* b) {
        return all.indexOf(a) > all.indexOf(b);
    });
    ptree root;
    ptree& scada = root.add_child(kScada, ptree());
    for (QGraphicsItem* graphics : std::as_const(selected)) {
        auto* item = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(graphics);
        if (item && item->getHolder())
            scada.add_child(kElement, zm_screen_records::ElementNode(*item->getHolder()));
    }
    std::ostringstream text;
    boost::property_tree::write_xml(text, root);
    // Not deleted here: the clipboard takes ownership in setMimeData.
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(kScreenClipboardFormat),
                  QByteArray::fromStdString(text.str()));
    QApplication::clipboard()->clear(QClipboard::Clipboard);
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    // The copy is already on the clipboard when the question appears, so answering Cancel keeps
    // the items and still leaves them ready to paste.
    if (cut)
        OnDeleteSelected(tr("Do you want to cut the selected items?"));
}

// Up to the first Add the screen's elements are untouched, so the early returns need no clean-up.
void ZMScreenEditorScreenWidget::OnPaste()
{
    WaitCursor busy;
    doPressEscape(false);
    ZM_ASSERT(m_pElement);
    const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    const QString format = QString::fromLatin1(kScreenClipboardFormat);
    if (!data || !data->hasFormat(format))
        return;
    QByteArray bytes = data->data(format);
    // XML text cannot contain a zero byte, so the first one is taken as the end and anything
    // behind it is dropped.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    ptree tree;
    if (!ZMProjectFileReader::ParseXmlText(bytes, tree))
        return;
    const auto scada = tree.get_child_optional(kScada);
    QList<QSharedPointer<ZMCoreBaseElement>> pasted;
    QStringList unknownKinds;
    if (!scada || !zm_screen_records::MakeElements(*scada, m_pElement, true, pasted, &unknownKinds))
        return;
    // Comes before the empty check, so a clipboard holding nothing but unknown kinds still gets
    // its message.
    tellUnknownKinds(unknownKinds);
    if (pasted.isEmpty())
        return;
    ZMCoreChangeContainer::instance()->AboutChanged();
    for (const auto& element : std::as_const(pasted)) {
        // The copied layer may have no flags on this screen; such an element goes back to the
        // layer ResetLayer gives it.
        if (!m_pElement->GetSettings().getLayerFlags(element->GetLayerIndex()))
            element->ResetLayer();
        m_pElement->Add(element);
    }
    // Taken before "remove fail" drops links, since the message below is the difference between
    // this list and the links still held afterwards.
    const QList<HeldLink> copied = heldLinks(pasted);
    // A second loop, so that the pasted elements have all joined the screen before the first link
    // is restored. Within an element, failing links are removed before the remaining ones are
    // restored.
    for (const auto& element : std::as_const(pasted)) {
        element->UpdateLink(QVariant(QStringLiteral("remove fail")), QVariant());
        element->UpdateLink(QVariant(QStringLiteral("restore links")), QVariant());
        element->UpdateLink(QVariant(QStringLiteral("restore events links")), QVariant());
    }
    zm_drops::ShowRefusal(this, linksLeftOut(copied, heldLinks(pasted)));
    // Shifts the pasted elements so they do not cover their originals: one copied at 100, 40
    // appears at 105, 45. The undo records are made later and thus hold the shifted position and
    // the restored links.
    setElement(m_pElement, pasted, QPointF(5.0, 5.0));
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
    // Every pasted element, also those on hidden layers that show no item: undoing the paste
    // takes all of them away again.
    QList<ZMCoreBaseElement*> elements;
    for (const auto& element : std::as_const(pasted))
        elements << element.data();
    AddDeleteSelectedElementsToUndoRedo<ZMUndoPasteElements>(elements);
}

// --- Deletion.

template <class Command>
void ZMScreenEditorScreenWidget::AddDeleteSelectedElementsToUndoRedo(
    const QList<ZMCoreBaseElement*>& chosen)
{
    // Shared by paste and deletion, which differ only in Command. The elements must still be
    // children of the screen, because their index is looked up here.
    QList<QPair<int, ZMCoreBaseElement*>> elements;
    for (ZMCoreBaseElement* element : chosen)
        elements << qMakePair(IndexOf(element), element);
    if (elements.isEmpty())
        return;
    // Ascending order lets insertRecords use the indexes as they are. With B (1) and D (3) deleted
    // from A B C D, B goes back at 1 and D then fits at 3; the other way round, 3 would lie beyond
    // the end of A C.
    std::sort(elements.begin(), elements.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    ZMScreenElementRecords records;
    for (const auto& [index, element] : std::as_const(elements))
        records << std::make_tuple(index, zm_screen_records::RecordOf(*element));
    AddUndoRedoCommand(new Command(this, records, m_pZMCore));
}

// Follows the scene's selection, whose order carries no meaning here; the recording sorts by
// index. Items without a holder are left out.
QList<ZMCoreBaseElement*> ZMScreenEditorScreenWidget::selectedElements() const
{
    QList<ZMCoreBaseElement*> elements;
    for (QGraphicsItem* graphics : m_pScene->selectedItems()) {
        auto* item = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(graphics);
        if (item && item->getHolder())
            elements << item->getHolder();
    }
    return elements;
}

void ZMScreenEditorScreenWidget::OnDeleteSelected(const QString& message)
{
    WaitCursor busy;
    const QList<QGraphicsItem*> selected = m_pScene->selectedItems();
    if (selected.isEmpty())
        return;
    zm_kit::MessageBoxRequest request;
    request.title = programTitle();
    request.text = message.isEmpty() ? tr("Do you want to remove the selected items?") : message;
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Yes;
    request.escapeButton = QMessageBox::Cancel;
    // Closing the box or pressing Escape counts as Cancel; nothing has been recorded or removed by
    // then.
    if (zm_kit::ShowCenteredMessageBox(this, request, busy) != QMessageBox::Yes)
        return;
    busy.Else();
    // Recorded first, so the records hold the elements with their links.
    AddDeleteSelectedElementsToUndoRedo<ZMUndoDeleteSelectedElements>(selectedElements());
    ZMCoreChangeContainer::instance()->AboutChanged();
    resetSheet();
    bool removed = false;
    for (QGraphicsItem* graphics : selected) {
        auto* item = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(graphics);
        ZMScreenBaseGraphicsItemElement* element = item ? item->getHolder() : nullptr;
        // Skips an item without an element and one whose element is not a child of this screen.
        if (!element || IndexOf(element) < 0)
            continue;
        // The links go while the element is still on the screen. The element then lets go of its
        // graphics item before that is released, and Remove comes last because the screen may hold
        // the final reference to the element.
        element->RemoveLinks();
        m_pScene->RemoveItem(graphics);
        element->SetGraphicsElement(nullptr);
        item->Release();
        m_pElement->Remove(element);
        removed = true;
    }
    if (removed) {
        ZMCoreChangeContainer::instance()->Changed(QVariant());
        if (m_pZMCore)
            m_pZMCore->SetModified(true);
    }
    // The removed items are gone, so the selection and any placing or node editing mode end too.
    doPressEscape(false);
}

// --- The element undo steps.

void ZMScreenEditorScreenWidget::removeChild(int index)
{
    // Later children move down by one after the call, so an index read earlier may then name a
    // different element. The caller rebuilds the view, which lets several removals share one
    // setElement.
    ZMScreenBaseGraphicsItemElement* element = itemElementAt(index);
    element->RemoveLinks();
    // Elements on hidden layers have no graphics item; for them only the links and the child entry
    // are removed.
    if (IZMScreenBaseGraphicsItemInterface* item = element->GetGraphicsElement()) {
        item->ReleaseAll();
        if (QGraphicsItem* graphics = item->GetGraphicsItem())
            m_pScene->RemoveItem(graphics);
        element->SetGraphicsElement(nullptr);
        item->Release();
    }
    m_pElement->Remove(element);
}

void ZMScreenEditorScreenWidget::UndoAddElement(Zm::int32_t index)
{
    WaitCursor busy;
    doPressEscape(false);
    ZM_ASSERT(m_pElement && index >= 0 && index < m_pElement->ChildrenCount());
    ZMCoreChangeContainer::instance()->AboutChanged();
    resetSheet();
    removeChild(index);
    // The empty list means that no element is moved or selected after the rebuild.
    setElement(m_pElement, {}, QPointF(0, 0));
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
}

void ZMScreenEditorScreenWidget::RedoAddElement(Zm::int32_t index, ptree& record)
{
    // Redoing an addition is putting back one deleted element, so it shares that path and its
    // handling of failures. The record is copied into the list and the caller's stays unchanged.
    QList<int> indexes{index};
    QList<ptree> records{record};
    UndoDeleteSelectedElements(indexes, records);
}

// Makes the elements with their recorded ids, so links that name them by id can be restored. The
// indexes must come in ascending order, each valid once the earlier ones are inserted.
bool ZMScreenEditorScreenWidget::insertRecords(const QList<int>& indexes, QList<ptree>& records)
{
    ZM_ASSERT(indexes.size() == records.size());
    QList<QSharedPointer<ZMCoreBaseElement>> inserted;
    try {
        for (int i = 0; i < records.size(); ++i) {
            const auto scada = records[i].get_child_optional(kScada);
            QList<QSharedPointer<ZMCoreBaseElement>> made;
            // Exactly one element is expected per record; none or several is treated like an
            // unreadable record and leads to the roll-back.
            if (!scada || !zm_screen_records::MakeElements(*scada, m_pElement, false, made) ||
                made.size() != 1)
                throw std::logic_error(
                    tr("The element record %1 cannot be read.").arg(indexes.at(i)).toStdString());
            m_pElement->Insert(indexes.at(i), made.first());
            inserted << made.first();
        }
        ZMCoreChangeContainer::instance()->AboutChanged();
        setElement(m_pElement, inserted, QPointF(0, 0));
        ZMCoreChangeContainer::instance()->Changed(QVariant());
        // Links are restored only once the whole set is back, so two restored elements linked to
        // each other are both present.
        for (const auto& element : std::as_const(inserted)) {
            element->UpdateLink(QVariant(QStringLiteral("remove fail")), QVariant());
            element->UpdateLink(QVariant(QStringLiteral("restore links")), QVariant());
            element->UpdateLink(QVariant(QStringLiteral("restore events links")), QVariant());
        }
        return true;
    } catch (const std::exception& error) {
        // Whatever was made goes again, with the halves it gave its far ends, so the screen is
        // as it was before the step.
        for (const auto& element : std::as_const(inserted)) {
            // A failure while undoing the links of one element must not keep it or the others on
            // the screen, so it is swallowed and the removal goes on.
            try {
                element->RemoveLinks();
            } catch (const std::exception&) {
            }
            // inserted still shares ownership, so the element outlives its removal from the screen
            // until this function returns.
            m_pElement->Remove(element.data());
        }
        setElement(m_pElement, {}, QPointF(0, 0));
        ZMCoreChangeContainer::instance()->Changed(QVariant());
        qWarning().noquote() << "Screen elements not restored:" << error.what();
        WaitCursor busy;
        zm_kit::MessageBoxRequest request;
        request.title = programTitle();
        // The text speaks of a cleared history; the clearing itself is done by
        // UndoDeleteSelectedElements when it receives false.
        request.text = tr("The elements cannot be restored: %1 The screen is left as it was and "
                          "the undo history is cleared.")
                           .arg(QString::fromStdString(error.what()));
        zm_kit::ShowCenteredMessageBox(this, request, busy);
        return false;
    }
}

void ZMScreenEditorScreenWidget::UndoDeleteSelectedElements(QList<int>& indexes,
                                                            QList<ptree>& records)
{
    WaitCursor busy;
    doPressEscape(false);
    ZM_ASSERT(m_pElement);
    if (!insertRecords(indexes, records)) {
        // The history no longer fits the screen.
        if (m_pUndoRedo)
            m_pUndoRedo->clear();
        // The roll-back left the screen as it was, so the project is not marked as modified.
        return;
    }
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
}

void ZMScreenEditorScreenWidget::RedoDeleteSelectedElements(QList<int>& indexes)
{
    WaitCursor busy;
    doPressEscape(false);
    ZM_ASSERT(m_pElement && !indexes.isEmpty());
    ZMCoreChangeContainer::instance()->AboutChanged();
    resetSheet();
    // removeChild does not rebuild, so the view is built once after the loop however many elements
    // go.
    for (int index : std::as_const(indexes))
        removeChild(index);
    setElement(m_pElement, {}, QPointF(0, 0));
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
}
