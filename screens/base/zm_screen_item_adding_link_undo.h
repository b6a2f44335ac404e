#pragma once

// ZMUndoScreenItemAddingLink<TSettings>: the undo step of binding a source element to one link
// field of a screen item's settings. A binding changes two sides, the field's link records and
// the mirrored record on each source, so the step keeps the field's records from before and after
// and the two differences between them; undo and redo rewrite the field's whole list and add or
// remove the mirrored records of the sources that changed.
//
// The item is found again through the screen and the item's index among its children on every
// undo and redo (undoing a deletion brings back another object). A source that is no longer in
// the project is skipped, and its records are left out of the list written to the field.
//
// Ownership: owned by the screen editor's undo stack; the screen is a plain pointer that outlives
// the stack.
// Thread: GUI thread only.
// Errors: a child at the index that is not this settings kind's element, or a field the settings
// class does not register, is a programming error (ZM_ASSERT).

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/izm_screen_editor.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_attributes.h"
#include "zm_common/process/zm_assert.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QList>
#include <QString>

namespace zm_link_class {

// Calls f with a value of the link class named type ("ZMLinkColor" ...); false for any other name.
template <class F> bool Visit(const QString& type, F&& f)
{
    if (type == QLatin1String("ZMLinkColor"))
        f(ZMLinkColor());
    else if (type == QLatin1String("ZMLinkInt"))
        f(ZMLinkInt());
    else if (type == QLatin1String("ZMLinkBool"))
        f(ZMLinkBool());
    else if (type == QLatin1String("ZMLinkDouble"))
        f(ZMLinkDouble());
    else if (type == QLatin1String("ZMLinkString"))
        f(ZMLinkString());
    else
        return false;
    return true;
}

// The records of from that have no equal record in other, in from's order.
inline QList<LinkRecord> Missing(const QList<LinkRecord>& from, const QList<LinkRecord>& other)
{
    QList<LinkRecord> result;
    for (const LinkRecord& record : from)
        if (!other.contains(record))
            result.append(record);
    return result;
}

inline CZMDirection Reversed(CZMDirection direction)
{
    if (direction == tdIN)
        return tdOUT;
    if (direction == tdOUT)
        return tdIN;
    return direction;
}

// The far ends' side of an undo or redo of a binding: the sources of unlink drop their mirrored
// records, those of link get theirs (the reversed direction) again. Returns the records whose
// source is no longer in the project, which the field's list leaves out.
QList<LinkRecord> MirrorFarEnds(const QList<LinkRecord>& unlink, const QList<LinkRecord>& link);

// After an undo or redo of a binding: the element's item (when shown) is selected alone, shows
// its properties and writes its geometry back; without an item the element shows its properties.
void RefreshBoundItem(ZMScreenBaseGraphicsItemElement* element);

// result without the records of gone.
inline QList<LinkRecord> Without(QList<LinkRecord> result, const QList<LinkRecord>& gone)
{
    for (int i = result.size() - 1; i >= 0 && !gone.isEmpty(); --i)
        if (gone.contains(result.at(i)))
            result.removeAt(i);
    return result;
}

} // namespace zm_link_class

// TElement: the element kind that holds TSettings (the widgets have their own).
template <class TSettings, class TElement = ZMScreenSettingsGraphicsItemElement<TSettings>>
class ZMUndoScreenItemAddingLink : public IZMScreenUndoStep
{
public:
    using Element = TElement;

    ZMUndoScreenItemAddingLink(ZMCoreScreenElement* screen, int itemIndex, QString linkTypeName,
                               QString fieldName, QList<LinkRecord> before, QList<LinkRecord> after,
                               bool beginGroup, bool endGroup)
        : m_pScreen(screen), m_iItemIndex(itemIndex), m_sLinkTypeName(std::move(linkTypeName)),
          m_sFieldName(std::move(fieldName)), m_lOld(std::move(before)), m_lNew(std::move(after)),
          m_lRemoved(zm_link_class::Missing(m_lOld, m_lNew)),
          m_lAdded(zm_link_class::Missing(m_lNew, m_lOld)), m_bBeginGroup(beginGroup),
          m_bEndGroup(endGroup)
    {
    }

    int category() const override { return 9; }
    void undo() override { apply(m_lAdded, m_lRemoved, m_lOld); }
    void redo() override { apply(m_lRemoved, m_lAdded, m_lNew); }

    bool isBeginGroup() const { return m_bBeginGroup; }
    bool isEndGroup() const { return m_bEndGroup; }

private:
    // Drops the mirrored halves of unlink, adds those of link, and writes result (less the
    // records whose source has gone) into the field.
    void apply(const QList<LinkRecord>& unlink, const QList<LinkRecord>& link,
               QList<LinkRecord> result)
    {
        auto* element = dynamic_cast<Element*>(m_pScreen->Get(m_iItemIndex));
        ZM_ASSERT(element);
        result =
            zm_link_class::Without(std::move(result), zm_link_class::MirrorFarEnds(unlink, link));

        TSettings* settings = &element->GetSettings();
        const bool known = zm_link_class::Visit(m_sLinkTypeName, [&](auto tag) {
            using L = decltype(tag);
            bool ok = false;
            L value = attributes::GetValue<TSettings, L>(settings, m_sFieldName, &ok);
            ZM_ASSERT(ok);
            value.SetLinkRecords(result);
            attributes::SetValue<TSettings, L>(settings, m_sFieldName, value, &ok);
            ZM_ASSERT(ok);
        });
        ZM_ASSERT(known);
        zm_link_class::RefreshBoundItem(element);
    }

    ZMCoreScreenElement* m_pScreen;
    int m_iItemIndex;
    QString m_sLinkTypeName;
    QString m_sFieldName;
    QList<LinkRecord> m_lOld;
    QList<LinkRecord> m_lNew;
    QList<LinkRecord> m_lRemoved;
    QList<LinkRecord> m_lAdded;
    bool m_bBeginGroup;
    bool m_bEndGroup;
};
