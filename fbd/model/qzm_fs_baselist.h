#pragma once

// The one list template behind every element list of an FBD diagram (blocks, registers, links,
// breakpoints, caption rows, bookmarks, comments, and the two pin lists of each block): the
// elements in diagram order, found by position and by pointer, added, inserted and deleted, and a
// summary per diagram view of which elements are selected there, so that commands can be enabled
// without walking the elements.
//
// Owner is the list's owner, Item the element class, Settings its stored record (a name only).
// Each list class derives from its instance, supplies Release and forwards the modified state to
// its owner.
//
// Ownership: the list deletes an element in DeleteOne and releases it in Clear; destroying the
// list destroys neither. Thread: the template's own operations run on the GUI thread; list
// classes whose passes run on the debug thread take m_ListMutex themselves. The selection summary
// is updated under its own mutex and stored under its readers-writer lock, so readers on other
// threads see whole records. Errors: none reported; out-of-range positions give null or -1.

#include "zm_common/process/zm_assert.h"
#include "fbd/model/qzm_fs_interfaces.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <mutex>
#include <shared_mutex>

namespace zm_fs {

// The scene type is named through the element type, so that the scene's header is needed only
// where a list actually deletes an element from a drawn diagram.
template <class Scene, class> struct DependentType
{
    using type = Scene;
};

// The owner as a QObject when it is one (the diagram widget, the block), else null.
template <class Owner> QObject* AsQObject(Owner* owner)
{
    if constexpr (std::is_base_of_v<QObject, Owner>)
        return owner;
    else
        return dynamic_cast<QObject*>(owner);
}

} // namespace zm_fs

class QGraphicsScene;

template <class Owner, class Item, class Settings>
class CZMBaseList : public IZMDiagramElement,
                    public IZMDiagramElementListInfo,
                    public IZMBaseListUpdateSelectedInfo
{
public:
    using OwnerType = Owner;
    using ItemType = Item;
    using SettingsType = Settings;

    explicit CZMBaseList(Owner* owner) : m_pQParent(owner) {}
    ~CZMBaseList() override = default;
    CZMBaseList(const CZMBaseList&) = delete;
    CZMBaseList& operator=(const CZMBaseList&) = delete;

    QObject* GetQParent() const override { return zm_fs::AsQObject(m_pQParent); }
    Owner* GetOwner() const { return m_pQParent; }
    IZMDiagramElement* GetParentElementList() const override { return nullptr; }

    bool IsModified(bool reset) override
    {
        const bool modified = m_bModified;
        if (reset)
            m_bModified = false;
        return modified;
    }
    void SetModified() override { m_bModified = true; }
    bool ResetModified() override { return IsModified(true); }

    long GetCount() override { return long(m_List.size()); }
    Item* Get(long index) const
    {
        return index >= 0 && index < long(m_List.size()) ? m_List.at(int(index)) : nullptr;
    }
    Item* _FindIndex(long index) const { return Get(index); }
    long _IndexOf(const Item* item) const { return long(m_List.indexOf(const_cast<Item*>(item))); }

    // Appends item; with select it is selected in the view, with setModified the owner learns
    // of the change. Returns the new count.
    long Add(const QString& view, Item* item, bool select, bool setModified)
    {
        ZM_ASSERT(item != nullptr);
        m_List.append(item);
        if (select)
            item->Select(view, true);
        if (setModified)
            SetModified();
        _UpdateSelectedInfo(view, false);
        return GetCount();
    }

    // The item at from comes to stand at to, the others between moving up or down by one;
    // false, and nothing moved, unless both are positions of the list.
    bool Move(long from, long to)
    {
        std::lock_guard guard(m_ListMutex);
        const long count = long(m_List.size());
        if (from < 0 || to < 0 || from >= count || to >= count)
            return false;
        m_List.move(int(from), int(to));
        return true;
    }

    // Inserts item at index, moving the element there and all behind it back; beyond the end
    // (or negative) it is appended. Neither marks anything modified nor touches the summary.
    long InsertAfter(long index, Item* item)
    {
        ZM_ASSERT(item != nullptr);
        if (index >= 0 && index < long(m_List.size()))
            m_List.insert(int(index), item);
        else
            m_List.append(item);
        return GetCount();
    }

    // Removes item's drawing from the scene (not deleting it), takes item out of the list and
    // deletes it. An item not in a non-empty list is passed over, but the list is still marked
    // modified and, when asked, the summary recounted.
    void DeleteOne(const QString& view, Item* item, QGraphicsScene* scene, bool updateSelectedInfo,
                   bool = false)
    {
        if (m_List.isEmpty())
            return;
        if (item != nullptr && m_List.contains(item)) {
            if (auto* graphics = item->GetGraphicsItem(view); graphics && scene) {
                using SceneType = typename zm_fs::DependentType<QGraphicsScene, Item>::type;
                static_cast<SceneType*>(scene)->removeItem(graphics);
            }
            m_List.removeOne(item);
            delete item;
        }
        SetModified();
        if (updateSelectedInfo)
            _UpdateSelectedInfo(view, false);
    }

    // Releases every element, last first, and empties the list; the summary stays.
    void Clear()
    {
        for (int i = m_List.size() - 1; i >= 0; --i)
            m_List.at(i)->Release();
        m_List.clear();
    }

    QList<IZMDiagramElement*> toSelectedElementsList(const QString& view) const
    {
        QList<IZMDiagramElement*> out;
        for (Item* item : m_List)
            if (item->IsSelected(view))
                out.append(item);
        return out;
    }

    QList<long> toSelectedIndexesList(const QString& view) const
    {
        QList<long> out;
        for (int i = 0; i < m_List.size(); ++i)
            if (m_List.at(i)->IsSelected(view))
                out.append(long(m_List.indexOf(m_List.at(i))));
        return out;
    }

    // The element just before the one selected element; null unless exactly one is selected or
    // when it is the first.
    IZMDiagramElement* GetSelectPrev(const QString& view)
    {
        if (std::get<0>(GetSelectedInfo(view)) != 1)
            return nullptr;
        for (int i = 0; i < m_List.size(); ++i)
            if (m_List.at(i)->IsSelected(view))
                return i == 0 ? nullptr : m_List.at(i - 1);
        return nullptr;
    }

    void _UpdateSelectedInfo(const QString& view, bool) override
    {
        std::lock_guard guard(m_SelectedInfoMutex);
        long count = 0;
        for (Item* item : m_List)
            if (item->IsSelected(view))
                ++count;
        const QList<Item*> copy = m_List;
        const bool first = !copy.isEmpty() && copy.first()->IsSelected(view);
        const bool last = !copy.isEmpty() && copy.last()->IsSelected(view);
        std::unique_lock lock(m_SelectedInfoLock);
        m_SelectedInfo.insert(view, ZMSelectedInfo(count, first, last));
    }

    void _RemoveSelectedInfo(const QString& view) override
    {
        std::lock_guard guard(m_SelectedInfoMutex);
        std::unique_lock lock(m_SelectedInfoLock);
        m_SelectedInfo.remove(view);
    }

    // A view without a record reads as (0, false, false).
    ZMSelectedInfo GetSelectedInfo(const QString& view) override
    {
        std::shared_lock lock(m_SelectedInfoLock);
        return m_SelectedInfo.value(view, ZMSelectedInfo(0, false, false));
    }

protected:
    std::mutex m_ListMutex;
    QList<Item*> m_List;
    Owner* m_pQParent;
    bool m_bModified = false;

private:
    mutable std::shared_mutex m_SelectedInfoLock;
    std::mutex m_SelectedInfoMutex;
    QMap<QString, ZMSelectedInfo> m_SelectedInfo;
};
