#pragma once

// What the runtime's screen items ask of the program above them besides whether the project runs
// (ZMScreenItemServices::ProjectRunning): who the current operator is (the current-user text),
// the running of an element's events (the actions configured under a trigger of the element's
// events container, with the trigger's button rule), and the check an item makes before it shows
// a click that passes values: whether the operator may change those elements (the runtime's one
// rule of the operator's changes, which tells a refusal as it tells one of a slider). The runtime
// installs the operator's name when its screen library loads; without a handler (tests, tools) the
// operator's name is empty and no event runs anything.
//
// Ownership: the handlers are kept by value, process-wide; whoever installs one removes it (an
// empty handler) before its code goes.
// Thread: GUI thread only; a handler is called on the GUI thread.
// Errors: none; what an action does when it fails is the runner's business.

#include "core/link_fields/zm_events_link_types.h"
#include "zm_common/values/zm_types.h"

#include <QList>
#include <QString>

#include <functional>

class ZMCoreBaseElement;
class ZMEventsContainer;
class QGraphicsSceneMouseEvent;

// One trigger of an element's events, as an item raises it.
struct ZMScreenItemEvent
{
    ZMEventID trigger = ZMEventID::Undefined;
    // The mouse button of the operator's input; Qt::NoButton for hovering and for a change made
    // without the mouse.
    Qt::MouseButton button = Qt::NoButton;
    // The value text the actions receive ("no_button" for a switch without button, the position
    // of a change in the general format with 6 significant digits); empty for the mouse triggers.
    QString value;
    // The element of the item the operator acted on; null for what the operator did not do (a
    // timer's period, a state announced at the start of a run or reset at its stop). The runner
    // makes the operator's value changes answer to the operator's right on the item's screen.
    ZMCoreBaseElement* origin = nullptr;
    // The operator's press this input belongs to when one press makes several changes (a
    // slider's drag: ZMCoreRTMCommandContainer::NewOperatorGesture); 0 for an input of its own.
    Zm::uint64_t gesture = 0;
    // The element of the item whose events run, whether the operator acted or not; null: origin.
    // A value an action asks the operator for is the operator's on that item's screen.
    ZMCoreBaseElement* source = nullptr;
};

class ZMScreenRuntimeItemServices
{
public:
    using CurrentUserSource = std::function<QString()>;
    // Runs the trigger's actions; true when one of the actions it ran asks the item to deliver a
    // release at once.
    using EventRunner = std::function<bool(ZMEventsContainer&, const ZMScreenItemEvent&)>;

    static void SetCurrentUserSource(CurrentUserSource source);
    static void SetEventRunner(EventRunner runner);
    // Whether the operator's click on the item of element origin may change the elements of
    // targets (ids); a refusal is told by the check. True without a check, or without targets.
    using ChangeCheck = std::function<bool(ZMCoreBaseElement* origin, const QList<long>& targets)>;
    static void SetChangeCheck(ChangeCheck check);
    static bool OperatorMayChange(ZMCoreBaseElement* origin, const QList<long>& targets);

    // The current operator's short name; empty without a source.
    static QString CurrentUserText();
    // False and nothing run without a runner.
    static bool RunEvent(ZMEventsContainer& container, const ZMScreenItemEvent& event);
    // Hands `deliver` the release of `press` at the press's place, for an action that takes the
    // pointer away (a dialog): the item would wait for a release that never comes otherwise.
    static void DeliverReleaseAtOnce(const QGraphicsSceneMouseEvent& press,
                                     const std::function<void(QGraphicsSceneMouseEvent*)>& deliver);
};
