#pragma once

// A node of the project tree: the workstation, screens and their items, variables, programs,
// drivers and tags, users, dictionaries, resource libraries and the plain folders between them.
// Element classes derive from it, hold their settings by value and extend Load, Save,
// GetProperties and UpdateProperties by calling the base operation first.
//
// Ownership: a parent owns its children through shared pointers (ChildElements_sp_t); a child
// goes when the last pointer to it goes. The parent field is a plain back pointer set at
// construction only; putting an element into a children list does not change it. Every element
// registers itself under its id in ZMCoreIDContainer while it lives (an id that is already taken
// leaves the newcomer unregistered, and the first element keeps the entry); after the registry
// has been released (closing a project) elements skip unregistering.
// Thread: GUI thread (the runtime's worker thread for runtime elements); the tree has no lock.
// Errors: nothing throws; operations report by their results (null, -1, false). Load keeps the
// present texts for what a node lacks.

#include "core/base/izm_properties_handler.h"
#include "core/base/zm_core_element_type.h"
#include "core/base/zm_core_flavour.h"
#include "core/base/zm_main_thread_stage.h"
#include "zm_common/values/zm_types.h"

#include <QFlags>
#include <QImage>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <mutex>
#include <string>
#include <type_traits>
#include <typeinfo>

class IZMCoreDatableElement;
class QWidget;
class ZMCoreBaseElement;
class ZMCoreDriverBaseElement;
class ZMCoreManualControl;
class ZMLinkBase;
enum CZMDirection : int;          // zm_common/values/zm_direction.h
enum class ZMLinkRemoveCmd : int; // core/link_fields/zm_link_fields.h

// The element list of the project model: the project's top-level list, every element's children
// and the lists the tree queries return. Elements are shared, never copied.
using ChildElements_sp_t = QList<QSharedPointer<ZMCoreBaseElement>>;

// Bits of an element's save-flags word: what the element's settings leave out when saved. The
// runtime export sets them around saving; the project file is always written with none.
enum class SaveFlag : int
{
    NoSTText = 1,           // an ST program's source text
    NoSTReadOnlyLines = 2,  // an ST program's read-only line list
    NoFBDDiagramParams = 4, // an FBD program's diagram view parameters
    NoFBDGridCell = 8,      // the grid cell of FBD block and register records
    NoFBDRect = 16          // the rectangle of FBD block and register records
};
Q_DECLARE_FLAGS(SaveFlags, SaveFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(SaveFlags)

class ZMCoreBaseElement : public IZMPropertiesHandler
{
public:
    // When an element enters the registry: as it is constructed, or when its maker calls
    // Register once it is whole (an element made while another thread looks ids up, which must
    // never find it half built).
    enum class Registration
    {
        AtOnce,
        Later
    };

    // A new element: the next id of the id counter and its kind's default name below parent.
    ZMCoreBaseElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                      const QString& position, Registration registration = Registration::AtOnce);
    // An element read from the project file or made with a known id and name.
    ZMCoreBaseElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                      int subtype = -1, const QString& position = QString());
    ~ZMCoreBaseElement() override;

    ZMCoreBaseElement(const ZMCoreBaseElement&) = delete;
    ZMCoreBaseElement& operator=(const ZMCoreBaseElement&) = delete;

    // --- Identity and texts.
    ZMElementType GetType() const { return m_eType; }
    ZMCoreBaseElement* GetParent() const { return m_pParent; }
    // The parent's id, or -1 without parent.
    long GetParentID() const;
    QString GetName() const { return m_sName; }
    long GetID() const { return m_lID; }
    // Registers the element under its id (see Registration); false when the id is taken.
    bool Register();
    // Takes the element's own registration out of the registry (later lookups find nothing);
    // nothing when it holds none. The owner of an element that may go while another thread looks
    // ids up calls it before destroying the element, so that no lookup meets it half destroyed;
    // the destructor calls it too.
    void Unregister();
    int GetSubtype() const { return m_iSubtype; }
    QString GetElementPosition() const { return m_sPosition; }
    QString GetComment() const { return m_sComment; }
    void SetComment(const QString& comment) { m_sComment = comment; }
    QString GetDescription() const { return m_sDescription; }
    void SetDescription(const QString& description) { m_sDescription = description; }
    // The word the runtime export and the screen editor set and test around saving (SaveFlag).
    Zm::int32_t& GetSaveFlags() { return m_iSaveFlags; }

    // --- Children. Changing a list obtained from the non-const GetChildren is allowed; it must
    // not be kept across a call that names new elements (GetElementName), which relies on being
    // told of changes (taking the reference tells it).
    ChildElements_sp_t& GetChildren();
    const ChildElements_sp_t& GetChildren() const { return m_lChildren; }
    bool HasChildren() const { return !m_lChildren.isEmpty(); }
    int ChildrenCount() const { return m_lChildren.size(); }
    // Take ownership of element (wrapped in a new shared pointer) or share the given pointer.
    void Add(ZMCoreBaseElement* element);
    void Add(QSharedPointer<ZMCoreBaseElement> element);
    // Insert before index (clamped to the list).
    void Insert(int index, ZMCoreBaseElement* element);
    void Insert(int index, QSharedPointer<ZMCoreBaseElement> element);
    // The child at index; null out of range.
    ZMCoreBaseElement* Get(int index) const;
    // Position of the first entry pointing to element; -1 when none does.
    int IndexOf(const ZMCoreBaseElement* element) const;
    // Calls the child's ReleaseAll, then drops its entry; nothing when it is not a child.
    void Remove(ZMCoreBaseElement* child);
    // Drops every entry without calling ReleaseAll.
    void Clear();

    // --- The subtree. Pre-order: each element before its children, children in list order.
    static void GetRemoveElements(QList<ZMCoreBaseElement*>& list, ZMCoreBaseElement* element);
    QList<ZMCoreBaseElement*> GetThisAndChildElements();
    // Names from the top ancestor down to this element, joined with ".".
    QString GetPath() const;
    // Names from just below the nearest ancestor of kind stop down to this element; the whole
    // chain when no ancestor is of that kind.
    QString GetPath(ZMElementType stop) const;

    // --- The property-sheet handler.
    void ShowProperties(QFlags<GetPropertiesFlag> flags) override;
    void ResetProperties() override;
    void UpdateProperties(QVariant command, QVariant data) override;
    // Takes comment and description from the edited rows of the description tree.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    void UndoUpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    QFlags<GetPropertiesFlag> PropertiesFlags() override;
    void SetPropertiesFlags(QFlags<GetPropertiesFlag> flags) override;

    // --- Element operations; element classes override what concerns them.
    // 2 (input and output) for the base; link-end classes say IN or OUT.
    virtual CZMDirection GetDirection();
    virtual void SetName(QString name);
    // Called by the parent's Remove before the element leaves the tree.
    virtual void ReleaseAll();
    virtual bool IsEditable();
    // The element's editor tab, made on first request; *existed (when given) tells whether it was
    // there already. Null for elements without an editor.
    virtual QWidget* GetEditor(QWidget* parent, bool* existed);
    // Reads comment and description from the element's node; the path argument is a link-GUID
    // mode passed on to link fields ("save guid" / "restore guid"), unused here. Returns true.
    virtual bool Load(const boost::property_tree::ptree& node, const std::string& path);
    // Appends the comment and description properties to the element's node.
    virtual void Save(boost::property_tree::ptree& node, const std::string& path);
    // The description tree: options, caption with icon, the id row and the "General" group.
    virtual boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags);
    virtual void ElementNameChanged();
    virtual void UpdateFormProperties(bool repaint);

    // --- Link operations of elements whose settings hold link fields. The base holds none.
    // Drops this element's halves of links to externalId with subname (all halves to it when
    // subname is empty); the command says which of the element's links are meant.
    virtual bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command);
    virtual void RemoveLinks();
    virtual void ClearLinks();
    virtual bool UpdateLink(QVariant verb, QVariant argument);
    // The element's link field whose link GUID equals guid, or null.
    virtual ZMLinkBase* GetLink(const QString& guid);
    // The element's link field holding a record with exactly these ids and subname, or null.
    virtual ZMLinkBase* GetLink(long selfId, long externalId, const QString& subname);
    virtual void ResetLayer();
    virtual int GetLayerIndex();

    // --- Seams for the screen classes.
    // Link maintenance re-creates a far half directly in the link field of a screen or a screen
    // item (found by GUID with GetLink) and asks other link ends through their link interface.
    virtual bool IsScreenItemElement() const { return false; }
    virtual bool IsScreenElement() const { return false; }
    // The picture of a screen item that shows a library image, SVG picture or video (graphic
    // element type ids 3000 to 3002), drawn over the item's white 32 x 32 icon; null otherwise.
    virtual QImage GetScreenItemIconPicture() { return QImage(); }

#if defined(ZM_RTM)
    // --- The runtime's stage dispatch (zm_core_base_element_rtm.cpp). The project core calls
    // ExecuteThread for each element of the list a stage walks, then for its children; stages
    // above 11 are ignored. count and index reach the handlers unchanged (-1 unless the core
    // numbers the drivers of one kind). Each handler runs with the element mutex held, which is
    // released also when the handler throws; the exception travels on to the caller. A handler
    // never dispatches to another element (only one element mutex is held at a time).
    void ExecuteThread(ZMMainThreadStage stage, ZMMainThread* thread, int count, int index);
    void ExecuteThreadInit(ZMMainThread* thread, int count, int index);
    void ExecuteThreadStart(ZMMainThread* thread, int count, int index);
    void ExecuteThreadRead(ZMMainThread* thread);
    void ExecuteThreadWrite(ZMMainThread* thread);
    void ExecuteThreadStop(ZMMainThread* thread, int count, int index);

    // What the element is at run time, for the cycle's hot paths (a dynamic cast costs more than
    // a whole variable's work there): its value slots, null for elements without
    // (ZMCoreDatableElement, ZMCoreDatableDriverElement); itself as a driver, null for elements
    // that are no driver (ZMCoreDriverBaseElement); its manual-control switch, null for elements
    // without (ZMCoreManuallyControlled).
    virtual IZMCoreDatableElement* AsDatable()
    {
        return nullptr;
    }
    virtual ZMCoreDriverBaseElement* AsDriver()
    {
        return nullptr;
    }
    virtual ZMCoreManualControl* AsManualControl()
    {
        return nullptr;
    }

protected:
    // What an element class does in the stages; the base does nothing.
    virtual void OnThreadInit(ZMMainThread*, int, int) {}
    virtual void OnThreadStart(ZMMainThread*, int, int) {}
    virtual void OnThreadRead(ZMMainThread*) {}
    virtual void OnThreadWrite(ZMMainThread*) {}
    virtual void OnThreadStop(ZMMainThread*, int, int) {}

private:
    // Beside the virtual table and the children, so that the stage walk finds what it needs of
    // an element on one cache line.
    std::mutex m_ElementMutex;
#endif

protected:
    // The caption icon of the description tree as Base64 PNG text; empty when there is none.
    std::string IconText();

private:
    ZMCoreBaseElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                      int subtype, const QString& position, Registration registration);

    ZMCoreBaseElement* m_pParent;
    ChildElements_sp_t m_lChildren;
    Zm::int32_t m_iDirection;
    Zm::int32_t m_iSaveFlags = 0;
    QString m_sName;
    QString m_sPosition;
    Zm::int32_t m_iSubtype;
    long m_lID;
    ZMElementType m_eType;
    QString m_sComment;
    QString m_sDescription;
    QFlags<GetPropertiesFlag> m_PropertiesFlags;
};

// Whether element is of class T, which is final: one type comparison, where a dynamic cast
// searches the element's whole class tree (the cycle asks this of every tag in every stage).
template <class T> bool ZMIsElementOf(const ZMCoreBaseElement* element)
{
    static_assert(std::is_final_v<T>, "a class with subclasses needs a dynamic cast");
    return element && typeid(*element) == typeid(T);
}
