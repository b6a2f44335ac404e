#pragma once

// The project-tree element of a screen (kind 4): it owns the screen's settings, holds the screen's
// items (kind 5) and screen variables (kind 6) as its children, opens the screen editor, is a link
// end (its own screen links) whose twelve layer fields carry links of their own, and replays the
// steps of the screen editor's undo and redo commands on itself and on its items.
//
// The children list is the stacking order: an item later in the list is drawn above the ones
// before it, and the undo steps address items by their index in that list.
// Link lists of a screen are always visited in this order: the screen links, then layers 1 to 12.
//
// Ownership: the settings live by value; the undo stack and the project are the screen editor's
// and the main window's (plain pointers, never deleted). Children are owned through the base
// element's shared-pointer list.
// Thread: GUI thread only; the editor pointer is read under the editable base's mutex. At run
// time the stage operations run on the worker thread (see the runtime block below).
// Errors: none reported. Undo steps called with an index outside the children list, or naming a
// child that is no screen item, do nothing; the item property steps log a warning then. Refusals to
// switch a layer off are told to the user through ZMCoreIDEServices::ShowMessage.

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/elements/zm_core_value_element_base.h"
#include "core/settings/zm_screen_settings.h"
#include "zm_common/values/zm_types.h"

#include <QList>

#include <atomic>

#if defined(ZM_RTM)
#include <functional>
#include <memory>
#include <mutex>

class IZMRuntimeScreenWidget;
#endif

class IZMScreenEditor;
class IZMScreenUndoRedo;
class ZMCore;
class ZMScreenBaseGraphicsItemElement;
class ZMScreenGraphicsElementSettings;

inline constexpr char kScreenEditorKey[] = "ZMScreenEditorWidget";

// How an item property step keeps the item's links while it reloads the item's description,
// named after the change it replays (the screen editor's adding, cloning and deleting commands
// pick them). Properties and CloneAdded reload plainly; EventsAdded restores the events' links
// afterwards; ItemsAdded and ItemsRemoved keep the links between the items concerned;
// EventsRemoved keeps the events.
enum class ZMModifiedOp : int
{
    Properties = 0,
    EventsAdded = 1,
    ItemsAdded = 2,
    CloneAdded = 3,
    EventsRemoved = 4,
    ItemsRemoved = 5
};

// The geometry of one item as a position undo step restores it.
struct ZMItemPosition
{
    Zm::int32_t itemIndex = -1;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double angle = 0;
    bool flipHorizontally = false;
    bool flipVertically = false;
};
// Exact comparison of every field: an undo step is recorded only when something really changed.
inline bool operator==(const ZMItemPosition& a, const ZMItemPosition& b)
{
    return a.itemIndex == b.itemIndex && a.left == b.left && a.top == b.top && a.width == b.width &&
           a.height == b.height && a.angle == b.angle && a.flipHorizontally == b.flipHorizontally &&
           a.flipVertically == b.flipVertically;
}
inline bool operator!=(const ZMItemPosition& a, const ZMItemPosition& b)
{
    return !(a == b);
}
using ZMItemPositionList_t = QList<ZMItemPosition>;

// The development environment edits a screen in its editor tab; the runtime keeps the screen's
// open state as a value (1 open, 2 closed) that links read, and shows it in its screen widget.
using ZMScreenElementBase = ZMValueElementBase<ZMCoreEditableElement<kScreenEditorKey>>;

class ZMCoreScreenElement : public ZMScreenElementBase, public IZMCoreElementLinksInterface
{
public:
    // A new screen (isNew) with subtype 0 becomes the start screen: the project tree passes the
    // number of screens already there as subtype, so the first screen of a project starts.
    ZMCoreScreenElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                        bool isNew, int subtype, const QString& position);
    ZMCoreScreenElement(ZMCoreBaseElement* parent, ZMElementType type, bool isNew, int subtype,
                        const QString& position);
    ~ZMCoreScreenElement() override;

    ZMScreenSettings& GetSettings() { return m_Settings; }

    bool IsScreenElement() const override { return true; }

    // --- Storage and property sheet.
    bool Load(const boost::property_tree::ptree& node, const std::string& path) override;
    void Save(boost::property_tree::ptree& node, const std::string& path) override;
    boost::property_tree::ptree GetProperties(QFlags<GetPropertiesFlag> flags) override;
    // A property-sheet edit: applies the tree, refreshes the editor (repainting it when a layer's
    // visibility changed) and records an undo step while undo is enabled, an undo stack is set and
    // an editor is open.
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    // Only "config_link_undo_redo" with "guid~old params~new params" (JoinLinkVerbArguments):
    // records the link configuration step when the GUID names one of the screen's link lists and
    // an undo stack is set. Any other verb does nothing.
    void UpdateProperties(QVariant verb, QVariant argument) override;

    // The flag is sticky: set only while false, cleared only by reading it with clear.
    bool GetNeedRepaint(bool clear);
    void SetNeedRepaint(bool repaint);

    // --- Start screen: clears the start flag of every other screen below graphicObjects (the
    // project's graphic-objects element), so at most one screen there starts the runtime. The
    // form without argument takes the graphic-objects element that holds this screen.
    void ClearOtherStartScreens(ZMCoreBaseElement* graphicObjects);
    void ClearOtherStartScreens();

    // --- Layers as the screen editor's list of layers switches them. Switching a layer off is
    // refused, with a message to the user, while an item lies on it or its field has links. A
    // switch that changed the layer is recorded as an undo step while undo is enabled and an undo
    // stack is set. True when the mask now says what was asked.
    bool SwitchLayer(unsigned n, bool on);

    // --- The screen editor.
    void setUndoRedo(IZMScreenUndoRedo* undoRedo) { m_pUndoRedo = undoRedo; }
    IZMScreenUndoRedo* getUndoRedo() const { return m_pUndoRedo; }
    void setDisableUndoRedo(bool disable) { m_bDisableUndoRedo = disable; }
    void setCore(ZMCore* core) { m_pZMCore = core; }
    ZMCore* getCore() const { return m_pZMCore; }
    // Forwarded to the open editor; nothing without one.
    void DoBeginGEItemCreate(ZMScreenGraphicsElementSettings* settings);
    void DoBeginResourceItemCreate(ZMCoreBaseElement* resource);
    void DoSelectGraphicsItem(ZMCoreBaseElement* element);
    void DoBlockElement(ZMCoreBaseElement* element, bool block);

    // --- Steps of the undo and redo commands; none records an undo step.
    void UndoProperties(boost::property_tree::ptree& properties);
    void UndoItemProperties(Zm::int32_t itemIndex, boost::property_tree::ptree& properties,
                            ZMModifiedOp op);
    void UndoItemProperties(Zm::int32_t itemIndex, QVariant verb, QVariant argument);
    // Moves the child at old_pt to new_pt (the stacking order); with update, refreshes the
    // editor, selects the moved item and marks the project modified.
    void UndoItemZPosition(Zm::int32_t& old_pt, Zm::int32_t& new_pt, Zm::bool_t update);
    void UndoItemPosition(ZMItemPositionList_t& positions);

    // --- Link operations: the element-level ones over all thirteen lists.
    CZMDirection GetDirection() override { return ZMScreenSettings::Direction(); }
    bool RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command) override;
    void ClearLinks() override;
    bool UpdateLink(QVariant verb, QVariant argument) override;
    ZMLinkBase* GetLink(const QString& guid) override;
    ZMLinkBase* GetLink(long selfId, long externalId, const QString& subname) override;

    // The link-end interface: the screen links only, except where said.
    bool IsLinks() override;
    bool IsLinks_OUT() override;
    bool IsLinks_IN() override;
    ZMLinkBase& GetLinks() override;
    bool AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params, bool force) override;
    // Removes from the first of the thirteen lists that has such a record.
    bool RemoveLink(long externalId, const QString& subname) override;
    void ClearLinks(const QString& subname) override;
    QString GetToolTip(bool subnameAtFarEnd, int index) override;
    QString GetToolTip(bool subnameAtFarEnd, CZMDirection direction) override;
    CZMDataDimension GetDimension() override { return ZMScreenSettings::Dimension(); }
    void Repaint() override {}

#if defined(ZM_RTM)
    // --- The screen at run time (zm_core_screen_element_rtm.cpp).
    //
    // Stages 0, 1, 5, 6 and 11 take the stage mutex and drive the screen variables, the items
    // (DoThread... of each child, in child order; stage 6 in reverse: own work, items,
    // variables) and the screen's own work: in stage 0 its value becomes its open state; in
    // stage 5 linked layer fields take their linked values (a change asks the widget for a
    // repaint, again in every later read stage), and, unless this is the main screen, a linked
    // value 1 or 2 that differs from the open state asks the main window to open or close the
    // screen. That request waits for the GUI thread, so it is made only after the stage mutex
    // is released: the GUI's repaint (OnRepaint) takes that mutex.
    //
    // Lock order: element mutex (stage walk), stage mutex, widget mutex (briefly), value locks.
    // The widget, its creation and its destroy handler belong to the GUI thread; the widget
    // pointer is guarded by the widget mutex.
    static constexpr Zm::uint32_t kOpenState = 1;
    static constexpr Zm::uint32_t kClosedState = 2;

    // Makes the runtime screen widget of a screen with the given Qt parent. The runtime's
    // widgets library installs it when it is loaded; without one GetEditor gives null.
    using WidgetCreator =
        std::function<IZMRuntimeScreenWidget*(ZMCoreScreenElement* screen, QWidget* parent)>;
    static void SetWidgetCreator(WidgetCreator creator);

    bool IsEditable() override
    {
        return true;
    }
    // The screen's widget, made on first request (the value becomes 1); *existed tells whether
    // it was there. When the widget is destroyed the element schedules its deletion, forgets it
    // and the value becomes 2.
    QWidget* GetEditor(QWidget* parent, bool* existed) override;
    // The widget, or null when the screen is closed.
    IZMRuntimeScreenWidget* GetScreenWidget() const;
    // GUI thread, after a layer changed: rebuilds the widget's picture, never during a stage.
    void OnRepaint();
    // Bit n set for each layer n (1 to 12) that is visible now; read between stages.
    Zm::uint32_t VisibleLayers();
    void SetDefaultButtonsPressState();

    // Set once for the start screen by the project core; the main screen ignores the open and
    // close requests of its links.
    bool IsMainScreen() const
    {
        return m_bMainScreen.load();
    }
    void SetMainScreen(bool on)
    {
        m_bMainScreen.store(on);
    }

protected:
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    void OnThreadStart(ZMMainThread* thread, int count, int index) override;
    void OnThreadRead(ZMMainThread* thread) override;
    void OnThreadWrite(ZMMainThread* thread) override;
    void OnThreadStop(ZMMainThread* thread, int count, int index) override;

    // The screen's own stage work, with the stage mutex held.
    virtual void DoThreadInit(ZMMainThread* thread);
    virtual void DoThreadStart(ZMMainThread*) {}
    // Returns the open (1) or close (2) request to make once the stage mutex is free, or 0.
    virtual Zm::uint32_t DoThreadRead(ZMMainThread* thread);
    virtual void DoThreadWrite(ZMMainThread*) {}
    virtual void DoThreadStop(ZMMainThread*) {}

private:
    struct WidgetState;

    // The editor tab belongs to the development environment; the runtime shows no tab.
    IZMElementEditor* currentEditor() const
    {
        return nullptr;
    }
    // Stores state into the value, keeping the value's dimension unless initial.
    void storeOpenState(Zm::uint32_t state, bool initial);
    bool updateLayers();
    Zm::uint32_t linkedOpenRequest();

    static std::shared_ptr<WidgetState> makeWidgetState();

    std::shared_ptr<WidgetState> m_pWidgetState{makeWidgetState()};
    std::mutex m_StageMutex;
    std::atomic<bool> m_bMainScreen{false};
#endif

private:
    // The thirteen link lists in visiting order.
    QList<ZMLinkBase*> linkLists();
    IZMScreenEditor* screenEditor() const;
    // The child at index as a screen item element, or null.
    ZMScreenBaseGraphicsItemElement* itemAt(Zm::int32_t index) const;
    void markModified();

    ZMScreenSettings m_Settings;
    std::atomic<bool> m_bNeedRepaint{false};
    IZMScreenUndoRedo* m_pUndoRedo = nullptr;
    bool m_bDisableUndoRedo = false;
    ZMCore* m_pZMCore = nullptr;
};
