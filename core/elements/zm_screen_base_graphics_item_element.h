#pragma once

// The project-tree element of a screen item (kind 5; the subtype is its graphic element type id):
// the item's geometry (position, size, rotation, mirroring, lock), stored with the element and
// shown as the "Location" group of the property sheet, and the graphics item that draws it while a
// screen editor shows the screen. The element classes with settings derive from it; a screen item
// of a kind this build does not make is a ZMScreenPlaceholderItemElement (below).
//
// Ownership: the graphics item belongs to the screen editor's canvas, which attaches it when it
// builds the screen and detaches it (null) when it releases it; the element never deletes it.
// Thread: GUI thread; the item pointer is guarded by a readers-writer lock so that other threads
// may read it.
// Errors: none reported; stored values that do not convert keep the present value.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_flavour.h"

#include "zm_common/values/zm_types.h"

#include <QList>

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#if defined(ZM_RTM)
#include "core/base/zm_value_trust.h"
#endif

class IZMScreenBaseGraphicsItemInterface;
class QGraphicsItem;
class ZMLinkBase;
struct LinkRecord;

// What code that holds a screen item element by this interface needs of it.
// Ownership: implemented by the element; never deleted through. Thread: GUI thread.
class IZMScreenBaseGraphicsItemElement
{
public:
    virtual IZMScreenBaseGraphicsItemInterface* GetGraphicsElement() = 0;

protected:
    ~IZMScreenBaseGraphicsItemElement() = default;
};

// The property-sheet request bit that leaves out the angle row (items that cannot turn); set in
// the element's own property flags it holds for every description of the element.
inline constexpr GetPropertiesFlag kNoAngleRow = static_cast<GetPropertiesFlag>(1);

class ZMScreenBaseGraphicsItemElement : public ZMCoreBaseElement,
                                        public IZMScreenBaseGraphicsItemElement
{
public:
    ZMScreenBaseGraphicsItemElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                                    const QString& position);
    ZMScreenBaseGraphicsItemElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                    QString name, int subtype = -1,
                                    const QString& position = QString());

    // The setters only store; they leave the graphics item alone.
    double GetWidth() const { return m_dWidth; }
    double GetHeight() const { return m_dHeight; }
    double GetLeft() const { return m_dLeft; }
    double GetTop() const { return m_dTop; }
    double GetAngle() const { return m_dAngle; }
    void SetWidth(double width) { m_dWidth = width; }
    void SetHeight(double height) { m_dHeight = height; }
    void SetLeft(double left) { m_dLeft = left; }
    void SetTop(double top) { m_dTop = top; }
    void SetAngle(double angle) { m_dAngle = angle; }
    bool GetFlipHorizontally() const { return m_bFlipH; }
    void SetFlipHorizontally(bool on) { m_bFlipH = on; }
    bool GetFlipVertically() const { return m_bFlipV; }
    void SetFlipVertically(bool on) { m_bFlipV = on; }
    bool GetBlocked() const { return m_bBlocked; }
    void SetBlocked(bool on) { m_bBlocked = on; }

    // Attaches (null detaches) the graphics item. At run time a newly attached item is told at
    // once what the last read pass found of its values (KeepValueTrust), so an item made while
    // the run goes on (a screen opened) never paints a lost value as current; before any pass,
    // an item that draws a linked value is told that value was never delivered (a start screen
    // shown before Start, or before its device first answers, shows "---", not a design value).
    void SetGraphicsElement(IZMScreenBaseGraphicsItemInterface* item);
    // The attached item's Qt item, or null.
    QGraphicsItem* GetGraphicsItem();
    // Repaints the attached item; nothing without one.
    void RepaintGraphicsElement();

    bool IsScreenItemElement() const override { return true; }
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    using ZMCoreBaseElement::UpdateProperties;
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;

    IZMScreenBaseGraphicsItemInterface* GetGraphicsElement() override;

    // Every list of link records the item holds, whatever holds it (the settings' link fields,
    // each event node, a chart's curves, the stored links of a kind this build does not make),
    // for the checks that look at the far ends; none here. visit must not change the links.
    using LinkRecordsVisitor = std::function<void(const QList<LinkRecord>&)>;
    virtual void ForEachHeldLinkRecords(const LinkRecordsVisitor&) {}

    // Guards the settings object of a derived element: at run time the binding writes linked
    // values into it on the worker thread while the GUI thread paints from it. Writers hold the
    // exclusive lock only for one field's write, painters the shared lock for one paint.
    std::shared_lock<std::shared_mutex> SettingsReadLock() const
    {
        return std::shared_lock<std::shared_mutex>(m_SettingsLock);
    }
    std::unique_lock<std::shared_mutex> SettingsWriteLock()
    {
        return std::unique_lock<std::shared_mutex>(m_SettingsLock);
    }

#if defined(ZM_RTM)
    // The item's stage work at run time, called by its screen in child order (the cycle's
    // OnThread... calls reach the item too, but keep the base's empty handlers): 0 init, 1 start,
    // 5 read (take the linked values), 6 write, 11 stop. This class does nothing in them.
    virtual void DoThreadInit(ZMMainThread*, int, int) {}
    virtual void DoThreadStart(ZMMainThread*, int, int) {}
    virtual void DoThreadRead(ZMMainThread*) {}
    virtual void DoThreadWrite(ZMMainThread*) {}
    virtual void DoThreadStop(ZMMainThread*, int, int) {}

    // The attached item with the item lock held shared for the guard's life: the GUI thread
    // detaches an item (exclusively) before it destroys it, so the item outlives every call made
    // through the guard. Calls through it must not wait for the GUI thread, and nothing under it
    // may attach or detach an item of this element.
    class AttachedItem
    {
    public:
        IZMScreenBaseGraphicsItemInterface* get() const { return m_pItem; }
        IZMScreenBaseGraphicsItemInterface* operator->() const { return m_pItem; }
        explicit operator bool() const { return m_pItem != nullptr; }
        // Counts attachments: differs for every item attached since another was seen.
        Zm::uint64_t generation() const { return m_uGeneration; }

    private:
        friend class ZMScreenBaseGraphicsItemElement;
        explicit AttachedItem(ZMScreenBaseGraphicsItemElement& element)
            : m_Lock(element.m_ItemLock), m_pItem(element.m_pGraphicsElement),
              m_uGeneration(element.m_uItemGeneration)
        {
        }
        std::shared_lock<std::shared_mutex> m_Lock;
        IZMScreenBaseGraphicsItemInterface* m_pItem;
        Zm::uint64_t m_uGeneration;
    };
    AttachedItem LockGraphicsElement()
    {
        return AttachedItem(*this);
    }
    // Worker thread, once per read pass, with or without an item: what the pass found of the
    // values the item draws, kept for the next item attached. A trust that a far end without a
    // value left undated takes the time the values were first found not current, so
    // that it stays the same from pass to pass.
    void KeepValueTrust(ZMValueTrust& trust);
    // Worker thread, at the stop of a run: a stopped project's values are not current. When one
    // of fields (the settings' link fields) takes a linked value, the item shows its values as a
    // lost source's from now on (the last one marked, "---" where none came), and so does every
    // item attached until the next run's first read pass.
    void ShowValuesStopped(const std::vector<ZMLinkBase*>& fields);
    // GUI thread, while the cycle stands still (ZMCore::ShowScreenValuesIfStandingStill): the
    // values the item draws, when linked, not current since sinceMs (the last read pass), as a
    // stop shows them, until the next read pass shows what it reads.
    void ShowValuesNotCurrent(qint64 sinceMs);

    // A copy of the settings as an item found them, left by the item destroyed during a run: the
    // run's stop puts it back with putBack (RunLeftPutBack, worker thread, stage 11), and an item
    // made for this element meanwhile takes it as its own (TakeLeftCopy, which forgets it), since
    // the settings it would copy hold what the links wrote. Any thread; a later copy replaces one.
    void LeaveCopy(std::any copy, std::function<void(const std::any&)> putBack);
    std::any TakeLeftCopy();
    void RunLeftPutBack();

protected:
    // The link fields of the values the item draws (its settings' link fields); none here.
    virtual std::vector<ZMLinkBase*> ValueLinkFields()
    {
        return {};
    }
#endif

private:
    double m_dWidth = 100;
    double m_dHeight = 100;
    double m_dLeft = 0;
    double m_dTop = 0;
    double m_dAngle = 0;
    bool m_bFlipH = false;
    bool m_bFlipV = false;
    bool m_bBlocked = false;
    std::shared_mutex m_ItemLock;
    mutable std::shared_mutex m_SettingsLock;
    IZMScreenBaseGraphicsItemInterface* m_pGraphicsElement = nullptr;
    // Guarded by m_ItemLock; grows with every attachment of an item.
    Zm::uint64_t m_uItemGeneration = 0;
#if defined(ZM_RTM)
    // An item just attached shows what the last read pass found.
    void showKeptTrust(IZMScreenBaseGraphicsItemInterface* item);
    // Whether one of fields takes a linked value in (an event link passes none); takes the
    // settings' read lock.
    bool takesLinkedValue(const std::vector<ZMLinkBase*>& fields) const;
    // The item shows its values as a lost source's since sinceMs (a value lost before keeps its
    // time and source).
    void showValuesLostSince(qint64 sinceMs);
    std::mutex m_LeftCopyMutex;
    // Guarded by m_LeftCopyMutex.
    std::any m_LeftCopy;
    std::function<void(const std::any&)> m_LeftPutBack;
    std::mutex m_KeptTrustMutex;
    // Guarded by m_KeptTrustMutex; m_bTrustKept: a read pass (or a stop) has set m_KeptTrust.
    ZMValueTrust m_KeptTrust;
    bool m_bTrustKept = false;
#else
    void showKeptTrust(IZMScreenBaseGraphicsItemInterface*) {}
#endif
};

// The element of a screen item whose kind this build does not make: a type id that the type-id
// table does not list, or one whose family is not built or not loaded. It has no settings, so it
// keeps every stored property and child node it does not read itself (the settings' keys, the
// events, the link records of both) exactly as they came and in their order, and writes them back
// after the geometry: a project holding such items opens and saves without losing anything of
// them, and a build that has the kind reads them as that kind.
//
// Its links stay stored text, not live link fields: it cannot tell which of the kind's fields a
// record belongs to, so the screen editor's maintenance verbs (UpdateLink) and the link lookups
// (GetLink) pass it by. It still keeps both halves of every link in step: a far end that goes
// asks it to drop its halves (RemoveLink), and the matching stored records go; when its own links
// are removed (RemoveLinks, as when its screen is deleted) every registered far end is asked to
// drop its half too; ClearLinks forgets the stored records without telling anyone. Nothing else
// changes the kept nodes.
//
// Ownership, thread and errors: as ZMScreenBaseGraphicsItemElement; the kept nodes are its own.
class ZMScreenPlaceholderItemElement : public ZMScreenBaseGraphicsItemElement
{
public:
    ZMScreenPlaceholderItemElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                   QString name, int subtype = -1,
                                   const QString& position = QString());
    ~ZMScreenPlaceholderItemElement() override;

    // The base part, then every other child of node except child elements (which the project
    // file loads as elements of their own) and the keys the project file writes for every element.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    // The base part, then the kept nodes in their stored order.
    void Save(boost::property_tree::ptree& node, const std::string& path) override;

    // Drops the stored records to externalId with subname (every subname when empty): those of
    // the events for ZMLinkRemoveCmd::event, the others for property, all for any.
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command) override;
    // Drops the stored records and asks the far end of each, when registered, to drop its half;
    // nothing without the element registry (a closed project).
    void RemoveLinks() override;
    void ClearLinks() override;
    void ForEachHeldLinkRecords(const LinkRecordsVisitor& visit) override;

private:
    std::unique_ptr<boost::property_tree::ptree> m_pKept;
};
