#pragma once

// The shape shared by the diagram's annotation and link elements (caption rows, bookmarks,
// comments, breakpoints, link elements) and their lists: a Qt object, child of the diagram host,
// holding its copy of the stored record under a readers-writer lock, its per-view selection and
// items, and the list it belongs to, to which it forwards the modified state. Each kind is this
// template with its record, and a list class that forwards the modified state to the diagram.
//
// Ownership: the host (Qt parent) or the list's DeleteOne deletes an element. Thread: GUI thread
// for edits; the record lock lets the debug thread read whole records. Errors: none.

#include "fbd/model/qzm_fs_baselist.h"
#include "fbd/model/qzm_fs_element_views.h"

#include <QObject>

#include <shared_mutex>

template <class Item, class Settings>
class CZMDiagramList : public CZMBaseList<IZMDiagram, Item, Settings>
{
public:
    explicit CZMDiagramList(IZMDiagram* diagram) : CZMBaseList<IZMDiagram, Item, Settings>(diagram)
    {
    }
    void Release() override { delete this; }
    bool IsModified(bool reset) override { return this->m_pQParent->IsModified(reset); }
    void SetModified() override { this->m_pQParent->SetModified(); }
    bool ResetModified() override { return this->m_pQParent->ResetModified(); }
    IZMDiagram* GetDiagram() const { return this->m_pQParent; }
};

template <class List, class Settings>
class CZMDiagramElement : public QObject,
                          public IZMSelectInterface,
                          public IZMDiagramElement,
                          public IZMGraphicsElement
{
public:
    // list may be null for an element only drawn (a paste or placement preview).
    CZMDiagramElement(QObject* parent, List* list, const Settings& record)
        : QObject(parent), m_Views(list), m_pParentList(list), m_pListElement(list),
          m_Settings(record)
    {
    }

    void Release() override { delete this; }
    // Casts by interface name (qobject_cast, qzm_fs_element_casts.h): the kind's own names,
    // "IZMModified" for the element interface and "IZMGraphicsElement".
    void* qt_metacast(const char* name) override
    {
        if (void* kind = castByName(name))
            return kind;
        if (zm_fs::IsName(name, "IZMModified"))
            return static_cast<IZMDiagramElement*>(this);
        if (zm_fs::IsName(name, "IZMGraphicsElement"))
            return static_cast<IZMGraphicsElement*>(this);
        return QObject::qt_metacast(name);
    }
    QObject* GetQParent() const override { return parent(); }
    QObject* GetDiagram() const { return parent(); }
    IZMDiagramElement* GetParentElementList() const override { return m_pListElement; }
    List* GetParentList() const { return m_pParentList; }
    // The position in the list; -1 when not in it.
    long GetIndex() const { return m_pParentList ? m_pParentList->_IndexOf(self()) : -1; }

    bool IsSelected(const QString& view) override { return m_Views.IsSelected(view); }
    bool Select(const QString& view, bool select) override { return m_Views.Select(view, select); }
    QGraphicsItem* GetGraphicsItem(const QString& view) override
    {
        return m_Views.GetGraphicsItem(view);
    }
    void SetGraphicsItem(const QString& view, IZMDiagramGraphicsItem* item)
    {
        m_Views.SetGraphicsItem(view, item);
    }
    void ReleaseDiagram(const QString& view) { m_Views.ReleaseDiagram(view); }

    bool IsModified(bool reset) override
    {
        return m_pListElement && m_pListElement->IsModified(reset);
    }
    void SetModified() override
    {
        if (m_pListElement)
            m_pListElement->SetModified();
    }
    bool ResetModified() override { return m_pListElement && m_pListElement->ResetModified(); }

protected:
    // The kind's class and interface names; null for any other name.
    virtual void* castByName(const char*) { return nullptr; }
    void getSettings(Settings& out) const
    {
        std::shared_lock lock(m_SettingsLock);
        out = m_Settings;
    }
    void setSettings(const Settings& in)
    {
        std::unique_lock lock(m_SettingsLock);
        m_Settings = in;
    }
    Settings copySettings() const
    {
        std::shared_lock lock(m_SettingsLock);
        return m_Settings;
    }
    // Writes the record when it differs, then repaints the items and marks the diagram modified.
    template <class Change> bool changeSettings(Change change)
    {
        {
            std::unique_lock lock(m_SettingsLock);
            if (!change(m_Settings))
                return false;
        }
        m_Views.UpdateItems();
        SetModified();
        return true;
    }

    // The record itself and its lock, for an element's own locked or single-threaded use.
    Settings& rawSettings() { return m_Settings; }
    std::shared_mutex& settingsLock() const { return m_SettingsLock; }

    CZMElementViews m_Views;

private:
    const typename List::ItemType* self() const
    {
        return static_cast<const typename List::ItemType*>(this);
    }

    List* m_pParentList;
    IZMDiagramElement* m_pListElement;
    mutable std::shared_mutex m_SettingsLock;
    Settings m_Settings;
};
