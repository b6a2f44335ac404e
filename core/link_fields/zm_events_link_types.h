#pragma once

// The events of a screen element: what the element does when the operator acts on it, as a tree
// of three levels.
//
//   1. triggers (ZMEventNodeType::Event_Category): the operator actions the element offers, made
//      once by the container for its kind and never added or removed afterwards;
//   2. under each trigger, the configured actions (Event) in the order in which they run, and at
//      most one parameter of the trigger itself (Event_Parameter), kept after the actions;
//   3. under each action, its parameters (Parameter). Only linkable parameters carry links: the
//      variable that receives a value, the screen to open, the program to call.
//
// Every node has a link field of its own (single mode, own GUID), so link maintenance can find any
// node's field by GUID; only linkable parameters ever hold records.
//
// Ownership: nodes belong to the shared pointers that hold them; a node's ZMEvents_t holds its
// children, a container holds its triggers. Copying a container or a ZMEvents_t copies pointers:
// the copies share the nodes and see each other's changes. A settings object holds its container
// by value and resets it by assigning a newly built one.
// Thread: no locks; one thread at a time uses a tree (the GUI thread in the development
// environment, the worker thread in the runtime under the element's mutex).
// Errors: nothing throws. Stored or edited trees that cannot be read are skipped node by node or
// take defaults; far elements that are not registered are passed over.

#include "core/base/zm_core_flavour.h"
#include "core/link_fields/zm_link_fields.h"

#include <QList>
#include <QSharedPointer>
#include <QtCore/qnamespace.h>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

// The kind of a node, stored as its number ("event_category"). 0 is never given to a node.
enum class ZMEventNodeType : int
{
    Event_Category = 1, // a trigger (level 1); made by the container, never by loading
    Event = 2,          // a configured action (level 2)
    Parameter = 3,      // a parameter of an action (level 3)
    Event_Parameter = 4 // the trigger's own parameter (level 2), at most one, after the actions
};

// The trigger a node belongs to; every node below a trigger carries the trigger's id.
enum class ZMEventID : int
{
    Undefined = 0, // valid in no node
    MousePress = 1,
    MouseRelease = 2,
    MouseDoubleClick = 3,
    MouseEnter = 4,
    MouseLeave = 5,
    SwitchOn = 6,
    SwitchOff = 7,
    Timeout = 8,
    ChangePosition = 9
};

// On an action node, the action to run; on a parameter, its role within its action. The linkable
// parameter that carries an action's target has the action's own value. 14 and 15 are unused.
enum class ZMEventAction : int
{
    Undefined = 0, // trigger nodes
    PassValue = 1,
    CallProgram = 2,
    OpenScreen = 3,
    CloseScreen = 4,
    ScreenLayer = 5,
    LayerNumber = 6,
    LayerAction = 7,
    ExitProgram = 8,
    ShowMessage = 9,
    ChangeUser = 10,
    ChangePassword = 11,
    SoundOn = 12,
    SoundOff = 13,
    PassType = 16,
    Value = 17,
    Question = 18,
    Category = 19,
    MessageLog = 20,
    MessageBox = 21,
    SoundFile = 22,
    SoundLoop = 23,
    ScreenTitle = 24,
    Counter = 25,
    CounterMinimum = 26,
    CounterMaximum = 27,
    RightButton = 28,  // the trigger parameter: "true" reacts to the right mouse button
    CounterStart = 29, // the runtime keeps the counter's current value here
    ChangeName = 30,
    ChangePosition = 31
};

// The kind of container, which fixes its triggers and their order:
//   Mouse 1-5; Switch 6, 7, 1-5; Timer 8; Widget 1-3; Slider 9, 1-5. Any other value: none.
enum class ZMContainerEventsType : int
{
    Mouse = 0,  // most screen elements
    Switch = 1, // switches, radio buttons, check boxes, progress bars
    Timer = 2,  // timers
    Widget = 3, // the event-log table and the trend chart
    Slider = 4  // sliders
};

class QFocusEvent;
class QGraphicsSceneHoverEvent;
class QGraphicsSceneMouseEvent;
class QGraphicsSceneWheelEvent;

class ZMEvent;
using ZMEvent_sp = QSharedPointer<ZMEvent>;
using ZMEvents_t = QList<ZMEvent_sp>;

// One node of the events tree.
class ZMEvent
{
public:
    // The subname starts as the name; the link field is empty (single mode, a new GUID); no
    // children.
    ZMEvent(const QString& name, ZMEventNodeType type, ZMEventID id, const QString& value,
            const QString& editor, bool linkable, CZMDirection direction,
            CZMDataDimension dimension, ZMEventAction action);
    virtual ~ZMEvent() = default;

    // Storage of a trigger with everything below it: Save adds the trigger's "event" node under
    // the "events" node (nothing when the trigger has no children), Load replaces the children
    // from such a node. The mode text goes on to the link storage; "save guid" / "restore guid"
    // also keep the GUIDs of linkable parameters. Load always returns true.
    virtual bool Load(const boost::property_tree::ptree& event, const std::string& verb);
    virtual void Save(boost::property_tree::ptree& events, const std::string& verb) const;
    // The trigger in the property-sheet description, and the edited description read back. Called
    // on triggers by their container only.
    virtual void GetProperties(boost::property_tree::ptree& events) const;
    virtual void UpdateProperties(const boost::property_tree::ptree& event);

    QString GetEventName() const { return m_sName; }
    QString GetEventSubName() const { return m_sSubName; }
    void SetEventSubName(const QString& subname) { m_sSubName = subname; }
    ZMEventNodeType GetEventNodeType() const { return m_eNodeType; }
    ZMEventID GetEventID() const { return m_eID; }
    QString GetEventValue() const { return m_sValue; }
    void SetEventValue(const QString& value) { m_sValue = value; }
    QString GetEventEditor() const { return m_sEditor; }
    bool GetEventLinkable() const { return m_bLinkable; }
    bool IsLinkable() const { return m_bLinkable; }
    CZMDirection GetEventDirection() const { return m_eDirection; }
    CZMDataDimension GetEventDimension() const { return m_eDimension; }
    ZMEventAction GetEventAction() const { return m_eAction; }
    void SetEventAction(ZMEventAction action) { m_eAction = action; }
    ZMLinkBase& GetLinks() { return m_Links; }
    const ZMLinkBase& GetLinks() const { return m_Links; }
    ZMEvents_t& GetEvents() { return m_lEvents; }
    const ZMEvents_t& GetEvents() const { return m_lEvents; }

    // The link field becomes a copy of link: records, add-link mode and GUID.
    void SetLink(ZMLinkBase& link);
    // Takes link's GUID, then adds its records one by one with AddLink (no far-end GUID, not
    // forced), so the single mode of the node's field decides what stays.
    void UpdateLink(ZMLinkBase& link);

    // --- Over this node and all its descendants.
    // Empties the link lists without telling the far ends.
    void ClearLinks();
    bool IsLinks() const;
    // Asks the far ends to drop their halves and empties the lists; true when any field did ask.
    bool RemoveLinks();
    // ZMLinkBase::RemoveLink(externalId, fieldName) everywhere; true when a record was removed.
    bool RemoveLink(long externalId, const QString& fieldName);
    // A maintenance verb on this node's field, then on each child's subtree in order; the
    // results are combined with OR.
    bool UpdateLink(QVariant verb, QVariant argument);
    // The link field of the first node in pre-order whose GUID is guid, or null.
    ZMLinkBase* IsGUID(const QString& guid);
    // The link field of the first node in pre-order holding a record with these ids and subname.
    ZMLinkBase* IsLink(long selfId, long externalId, const QString& fieldName);

private:
    QString m_sName;
    QString m_sSubName;
    ZMEventNodeType m_eNodeType;
    ZMEventID m_eID;
    QString m_sValue;
    QString m_sEditor;
    bool m_bLinkable;
    CZMDirection m_eDirection;
    CZMDataDimension m_eDimension;
    ZMEventAction m_eAction;
    ZMLinkBase m_Links;
    ZMEvents_t m_lEvents;
};

// The events of one screen element: its triggers, in the order of its kind. Held by value in the
// element's settings object (the destructor is not virtual).
class ZMEventsContainer
{
public:
    ZMEventsContainer() = default; // no triggers
    explicit ZMEventsContainer(ZMContainerEventsType kind);

    // The settings object passes its own node; the container writes or looks for the "events"
    // child there.
    //
    // Project-file layout: nothing is written unless IsEvents(). Load reads every "events" child,
    // skips nodes of a wrong kind, without a trigger id or of a trigger this container does not
    // offer (an "event" entry among them with a warning naming the element, since what it
    // configured is lost), replaces the children of the triggers it meets and returns true. Mode
    // texts as for ZMEvent::Load / Save.
    virtual bool Load(const boost::property_tree::ptree& node, const std::string& verb);
    virtual void Save(boost::property_tree::ptree& node, const std::string& verb) const;
    // Property-sheet description: always an "events" node with every trigger; returns node.
    virtual boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& node) const;
    // The tree handed back by the events tab; of several links of a parameter only the last stays
    // (single mode), and the far end of a replaced one is asked to drop its half.
    virtual void UpdateProperties(const boost::property_tree::ptree& node);

    ZMEvents_t& GetEvents() { return m_lEvents; }
    const ZMEvents_t& GetEvents() const { return m_lEvents; }
    // The first trigger-level node of this type and id, or null.
    ZMEvent* GetNode(ZMEventNodeType type, ZMEventID id) const;

    // True when some trigger has a child: something is configured.
    bool IsEvents() const;
    bool IsLinks() const;
    void ClearLinks();
    // The node operations on every trigger in order, combined with OR (false when empty).
    bool RemoveLinks();
    bool RemoveLink(long externalId, const QString& fieldName);
    // The first non-null result over the triggers in order.
    ZMLinkBase* IsGUID(const QString& guid);
    ZMLinkBase* IsLink(long selfId, long externalId, const QString& fieldName);

    // Appends, per linked parameter, two blanks and its outgoing links as rich text without the
    // captions. The element registry must exist.
    void GetLinksToolTip(QStringList& lines) const;
    void GetLinksToolTip(const ZMEvents_t& actions, QStringList& lines) const;
    void GetLinksToolTip1(const ZMEvents_t& parameters, QStringList& lines) const;

    // Maintenance verbs of the whole tree:
    // - "save events" keeps a process-wide copy of the records of every linkable parameter by its
    //   GUID (a GUID met twice is renewed first); true.
    // - "restore events", after an edit, asks the far ends of the kept links whose parameters are
    //   gone (GUID no longer in the tree) to drop their event halves, and announces the change
    //   when it asked anyone; true.
    // - any other verb goes to every node's link field (ZMLinkBase::UpdateLink); the results are
    //   combined with OR, so an unknown verb or a malformed argument gives false.
    // Run on the GUI thread; a "save events" and its "restore events" have no other pair between.
    // In the runtime no verb means anything: each goes to every trigger's fields, which change
    // nothing, and the result is false.
    bool UpdateLink(QVariant verb, QVariant argument);

#if defined(ZM_RTM)
    // --- The runtime's dispatch of operator input (zm_events_link_types_rtm.cpp). Each input
    // runs the actions of every trigger of its id, in list order, as calls on the runtime command
    // bus (ZMCoreRTMCommandContainer). Runs on the GUI thread and takes no lock; the worker never
    // reads event parameters. Mouse inputs run only for the button the trigger's "Right Button"
    // parameter selects (the left one when it is false).
    virtual void focusInEvent(QFocusEvent* event);
    virtual void focusOutEvent(QFocusEvent* event);
    virtual void hoverEnterEvent(QGraphicsSceneHoverEvent* event); // mouse enter
    virtual void hoverMoveEvent(QGraphicsSceneHoverEvent* event);
    virtual void hoverLeaveEvent(QGraphicsSceneHoverEvent* event); // mouse leave
    // Mouse press; true when an action asks the item to end the press at once.
    virtual bool mousePressEvent(QGraphicsSceneMouseEvent* event);
    // The timer item's timeout; the result as for a press.
    virtual bool mousePressEvent();
    virtual void mouseReleaseEvent(QGraphicsSceneMouseEvent* event);
    virtual void mouseMoveEvent(QGraphicsSceneMouseEvent* event);
    virtual void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event);
    virtual void wheelEvent(QGraphicsSceneWheelEvent* event);
    // A switch turned on or off; Qt::NoButton skips the button check.
    virtual void switchEvent(Qt::MouseButton button, bool on);
    // A slider moved to value; nothing runs without a button.
    virtual void changePositionEvent(Qt::MouseButton button, double value);

    // Runs one action: code, its parameter nodes, its ordinal among the trigger's actions and
    // the input's text. False for codes that are no runnable action.
    bool DoEvents(ZMEventID id, ZMEventAction action, ZMEvents_t& parameters, int number,
                  const QString& text);
    // The value text of parameter code of the number-th action of the triggers of id.
    QString GetStrParameter(ZMEventID id, ZMEventAction code, int number) const;

    // Parameter reads of the number-th action under the triggers of id in events (…0), or of the
    // one action node given (…1). T is int, double or bool; a missing parameter gives 0, 0.0 or
    // false and found false. found may be null.
    template <typename T>
    static T GetParameter0(const ZMEvents_t& events, ZMEventID id, ZMEventAction code, bool* found,
                           int number);
    template <typename T>
    static T GetParameter1(const ZMEvent_sp& action, ZMEventID id, ZMEventAction code, bool* found,
                           int number);
    static QString GetStrParameter0(const ZMEvents_t& events, ZMEventID id, ZMEventAction code,
                                    bool* found, int number);
    static QString GetStrParameter1(const ZMEvent_sp& action, ZMEventID id, ZMEventAction code,
                                    bool* found, int number);
    // Stores value as decimal text into the parameter the matching read finds.
    template <typename T>
    static void SetParameter0(ZMEvents_t& events, ZMEventID id, ZMEventAction code, bool* found,
                              int number, T value);
    template <typename T>
    static void SetParameter1(const ZMEvent_sp& action, ZMEventID id, ZMEventAction code,
                              bool* found, int number, T value);

private:
    // Runs the actions of every trigger of id; the OR of their results.
    bool Dispatch(ZMEventID id, const QString& text);
    // Whether the trigger of id reacts to button (see above).
    bool ButtonFits(ZMEventID id, Qt::MouseButton button) const;
#endif

private:
    ZMEvents_t m_lEvents;
};

// --- The catalogue from which the events tab builds nodes. Every node it makes carries the
// trigger's id, direction tdOUT and dimension dtDINT.

// The actions that may be configured under a trigger, in the order the tab offers them; none for
// Undefined.
QList<ZMEventAction> GetEventActions(ZMEventID trigger);
// A new action node with its parameters in catalogue order, or null when the action is not
// valid under the trigger.
ZMEvent_sp CreateEventAction(ZMEventID trigger, ZMEventAction action);
// The trigger parameter "Right Button" (value "false", editor "bool").
ZMEvent_sp CreateEventTriggerParameter(ZMEventID trigger);
