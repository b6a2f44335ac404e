/*
 * Keeps the undo and redo stacks of the screen editor and replays the commands on them against the
 * screen or its canvas. The add methods wrap a change in a command and hand it to addUndo, which
 * pushes it and drops the redo history; undo and redo then move commands between the stacks
 * through step, going on while continuesGroup finds members of the same run. Around that,
 * beginMove and moved must bracket a change of the stacks, so that the saved state mark learns
 * where the move began and how many steps it took. An application-wide event filter calls
 * beforeInput to note how the project stood before a press is handled.
 */
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_scene.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QVariant>

#include <stdexcept>
#include <utility>

namespace {

// Goes as the first QVariant to UndoItemProperties in ZMUndoScreenItemLinkConfig::apply. It is
// converted with fromLatin1 there, so the text must stay within Latin-1.
constexpr char kConfigLinkUndoRedo[] = "config_link_undo_redo";

// Selects the graphics item of the screen's child at index when the child is a screen item that
// has one (the item may be gone or not drawn).
void selectItem(ZMCoreScreenElement* screen, int index)
{
    // The cast gives null both for a null child and for a child of another type, so either one
    // simply leaves the selection alone.
    auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(screen->Get(index));
    if (item && item->GetGraphicsElement())
        screen->DoSelectGraphicsItem(item);
}

// Picks one of two operations for the adding and deleting commands. Only Items gives the second
// one; whatever else is passed falls to events.
ZMModifiedOp eventsOrItems(ZMUndoScreenItemCategory category, ZMModifiedOp events,
                           ZMModifiedOp items)
{
    return category == ZMUndoScreenItemCategory::Items ? items : events;
}

// Tells the stack of each press, click, drop and shortcut the window hands on, before it is
// handled. Only what reaches a window (or a shortcut) counts: an event passed on from a child
// to its parent is the same press, and may come after its change.
class InputWatch final : public QObject
{
public:
    explicit InputWatch(ZMScreenEditorWidgetUndoRedo* stack) : m_pStack(stack) {}

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        // A shortcut event goes to the object that owns the shortcut, which need not be a window,
        // so it counts whatever the receiver is.
        case QEvent::Shortcut:
            m_pStack->beforeInput();
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Drop:
        case QEvent::InputMethod:
            // isWindowType is true for a QWindow but not for a widget. A click that is delivered
            // to the window and then to a button inside it therefore takes one snapshot, before
            // the button can change the project.
            if (receiver->isWindowType())
                m_pStack->beforeInput();
            break;
        default:
            break;
        }
        // Returning false lets the event go on to its receiver; the filter only watches.
        return false;
    }

private:
    // Not owned. The ownership runs the other way: the stack holds this watch in m_pInputWatch.
    ZMScreenEditorWidgetUndoRedo* m_pStack;
};

} // namespace

ZMScreenEditorWidgetUndoRedo::ZMScreenEditorWidgetUndoRedo() = default;

// Destroying m_pInputWatch also takes it off the application, since Qt drops an event filter whose
// object is destroyed; no later event can then call into a stack that is gone.
ZMScreenEditorWidgetUndoRedo::~ZMScreenEditorWidgetUndoRedo() = default;

void ZMScreenEditorWidgetUndoRedo::setCore(ZMCore* core)
{
    // Setting the same project again must not reach the lines below, which would forget the saved
    // state mark and replace the snapshot.
    if (core == m_pCore)
        return;
    m_pCore = core;
    m_Saved.Forget();
    m_bMovedSinceInput = false;
    // Done before the null check, so that a stack without a project keeps no filter on the
    // application.
    m_pInputWatch.reset();
    if (!core)
        return;
    // Takes a first snapshot, so that a step recorded before any press still has a state to begin
    // from.
    m_bModifiedAtInput = core->IsModified();
    m_uMarksAtInput = core->ModifiedMarks();
    // Without an application object no watch is installed, and the snapshot then changes only when
    // beforeInput is called directly.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        m_pInputWatch = std::make_unique<InputWatch>(this);
        application->installEventFilter(m_pInputWatch.get());
    }
}

// Renews the snapshot that beginMove uses for the first move after a press. A press that records
// nothing does no harm: the next one overwrites the snapshot.
void ZMScreenEditorWidgetUndoRedo::beforeInput()
{
    if (!m_pCore)
        return;
    // What the stack's last move marked after it was recorded belongs to it too.
    if (m_bMovedSinceInput)
        m_Saved.Settle(m_pCore);
    m_bMovedSinceInput = false;
    m_bModifiedAtInput = m_pCore->IsModified();
    m_uMarksAtInput = m_pCore->ModifiedMarks();
}

// Tells the saved state mark where a move starts. It has to run before the stacks change and be
// followed by moved, which reports the end of the same move.
void ZMScreenEditorWidgetUndoRedo::beginMove()
{
    if (!m_pCore)
        return;
    if (m_bMovedSinceInput) {
        // A second move of the same press: every mark since the first is the stack's own.
        m_Saved.Settle(m_pCore);
        m_Saved.Begin(m_pCore);
    } else {
        // The first move since the press begins from the snapshot, not from the project as it is
        // now, because a step is recorded after its change was made. If the project was unmodified
        // at the press and the edit has already marked it, IsModified would say true here, while
        // the snapshot still says false.
        m_Saved.Begin(m_bModifiedAtInput, m_uMarksAtInput);
    }
}

// Closes what beginMove opened. The steps count is 1 for a newly recorded command, and for an undo
// or redo the number of commands that ran to their end, which may be 0.
void ZMScreenEditorWidgetUndoRedo::moved(ZMSavedStateMark::Move move, int steps)
{
    if (!m_pCore)
        return;
    // Undo and redo change the project here, so they mark it here. A recorded step was made before
    // it reached the stack and is not marked again. The marking must come before Made, which reads
    // the project afterwards.
    if (move != ZMSavedStateMark::Move::Step)
        m_pCore->SetModified(true);
    m_Saved.Made(m_pCore, move, steps);
    // From here until the next press, another move takes the other branch of beginMove.
    m_bMovedSinceInput = true;
}

void ZMScreenEditorWidgetUndoRedoCommand::endMultipleSelection(bool clearSelection)
{
    // The context is null until addUndo sets it, so a command that is run before it was recorded
    // leaves the scene alone.
    ZMScreenEditorGraphicsScene* scene = m_pContext ? m_pContext->scene() : nullptr;
    if (!scene)
        return;
    scene->RemoveMultiSelect();
    if (clearSelection)
        scene->clearSelection();
}

void ZMScreenEditorWidgetUndoRedo::addUndo(ZMScreenEditorWidgetUndoRedoCommand* command)
{
    // Ownership is taken before anything else, so the command is freed even if a later line
    // throws.
    std::unique_ptr<ZMScreenEditorWidgetUndoRedoCommand> owned(command);
    beginMove();
    owned->setContext(this);
    m_lUndo.push_back(std::move(owned));
    // The push comes first, so the stack briefly holds 501 commands and the oldest is then
    // destroyed. The cut counts commands, not runs, so it can take the first member of a run and
    // leave the rest.
    if (m_lUndo.size() > size_t(kMaxUndoSteps))
        m_lUndo.erase(m_lUndo.begin());
    // The undone commands name items by index and expect the screen as it was before this new
    // step, so they can no longer be replayed.
    m_lRedo.clear();
    moved(ZMSavedStateMark::Move::Step, 1);
}

void ZMScreenEditorWidgetUndoRedo::clear()
{
    // A step that clears the history runs on a command this object still holds: the stacks are
    // emptied once it has finished.
    if (m_bInStep) {
        // Only noted here; undo or redo reads the flag after its loop and calls clear again, when
        // m_bInStep is false.
        m_bClearAfterStep = true;
        return;
    }
    m_lUndo.clear();
    m_lRedo.clear();
    // The mark is told of moves in steps along these stacks, so it cannot outlive them.
    m_Saved.Forget();
}

// Runs the top command of one stack and puts it on the other. The caller must make sure that from
// is not empty, since back on an empty vector is undefined; undo and redo check this first, and
// continuesGroup refuses an empty rest. Null means that the command threw.
ZMScreenEditorWidgetUndoRedoCommand* ZMScreenEditorWidgetUndoRedo::step(Stack& from, Stack& to,
                                                                        bool undo)
{
    // Held by this local while it runs, so the command stays alive although it is on neither
    // stack. If it throws, it is destroyed here and lands on neither.
    std::unique_ptr<ZMScreenEditorWidgetUndoRedoCommand> command = std::move(from.back());
    from.pop_back();
    m_bInStep = true;
    try {
        if (undo)
            command->undo();
        else
            command->redo();
    } catch (const std::exception& error) {
        // What the step left is not known: no older command may run against it.
        m_bInStep = false;
        // The stacks are not emptied here but by the calling undo or redo, which still has to end
        // its loop and report the move.
        m_bClearAfterStep = true;
        ZMCoreIDEServices::ShowMessage(
            ZMCoreMessageKind::Critical,
            (undo ? QObject::tr("The step cannot be undone: %1 The undo history is cleared.")
                  : QObject::tr("The step cannot be redone: %1 The undo history is cleared."))
                .arg(QString::fromStdString(error.what())));
        return nullptr;
    }
    m_bInStep = false;
    to.push_back(std::move(command));
    // The pointer is to the command itself, not to the vector's slot, so it stays valid when the
    // stack grows.
    return to.back().get();
}

// Decides, after command has run, whether the next one in rest belongs to the same run. Take A
// with the begin mark, B a plain member and C with the end mark. Undo takes C, goes on to B and A
// because neither has the end mark, and stops after A because of its begin mark. Redo meets them
// as A, B, C and stops after C. A command carrying both marks is a run of its own.
bool ZMScreenEditorWidgetUndoRedo::continuesGroup(
    const ZMScreenEditorWidgetUndoRedoCommand& command, const Stack& rest, bool undo)
{
    if (!command.isGroup() || (undo ? command.isBeginGroup() : command.isEndGroup()))
        return false;
    if (rest.empty() || !rest.back()->isGroup())
        return false;
    // A mark of the next command that opens (redo) or closes (undo) a run is another gesture's:
    // a run left open by its recorder ends there, so one call never takes two gestures.
    const ZMScreenEditorWidgetUndoRedoCommand& next = *rest.back();
    return undo ? !next.isEndGroup() : !next.isBeginGroup();
}

// Returns true whenever there was something to undo, even if the step failed and the history was
// cleared. False means only that the stack was empty and nothing was touched.
bool ZMScreenEditorWidgetUndoRedo::undo()
{
    if (m_lUndo.empty())
        return false;
    beginMove();
    const ZMScreenEditorWidgetUndoRedoCommand* command = nullptr;
    int steps = 0;
    do {
        command = step(m_lUndo, m_lRedo, true);
        // A step that threw is not counted. If the third command of a run throws, the mark is told
        // of two steps.
        steps += command ? 1 : 0;
    } while (command && !m_bClearAfterStep && continuesGroup(*command, m_lUndo, true));
    // The flag is set by a step that threw or by one that called clear. It is reset first, and
    // clear now empties the stacks at once because no step is running.
    if (m_bClearAfterStep) {
        m_bClearAfterStep = false;
        clear();
    }
    // Runs also after a clear and with 0 steps, so the project is marked modified even when the
    // very first step threw and may have left half a change.
    moved(ZMSavedStateMark::Move::Undo, steps);
    return true;
}

// The mirror of undo. Undoing A, B, C pushed C first and A last, so A is on top of the redo stack
// and the commands run again in the order they were recorded.
bool ZMScreenEditorWidgetUndoRedo::redo()
{
    if (m_lRedo.empty())
        return false;
    beginMove();
    const ZMScreenEditorWidgetUndoRedoCommand* command = nullptr;
    int steps = 0;
    do {
        command = step(m_lRedo, m_lUndo, false);
        steps += command ? 1 : 0;
    } while (command && !m_bClearAfterStep && continuesGroup(*command, m_lRedo, false));
    if (m_bClearAfterStep) {
        m_bClearAfterStep = false;
        clear();
    }
    moved(ZMSavedStateMark::Move::Redo, steps);
    return true;
}

void ZMScreenEditorWidgetUndoRedo::addScreenPropertiesUndo(
    ZMCoreScreenElement* screen, const boost::property_tree::ptree& before,
    const boost::property_tree::ptree& after)
{
    // The constructor takes its trees by value, so the command keeps its own copies and the caller
    // may change or drop the originals.
    addUndo(new ZMUndoScreenProperties(screen, before, after));
}

void ZMScreenEditorWidgetUndoRedo::addScreenLinkConfigUndo(ZMCoreScreenElement* screen,
                                                           const QString& guid,
                                                           const QString& oldParams,
                                                           const QString& newParams)
{
    addUndo(new ZMUndoScreenItemLinkConfig1(screen, guid, oldParams, newParams));
}

void ZMScreenEditorWidgetUndoRedo::addScreenLayerUndo(ZMCoreScreenElement* screen, unsigned n,
                                                      bool on)
{
    // The constructor wants the state before the layer number, the reverse of this method's
    // parameters. A bool and an unsigned convert into each other silently, so swapped arguments
    // would still compile.
    addUndo(new ZMUndoScreenLayer(screen, on, n, screen->getCore()));
}

void ZMScreenEditorWidgetUndoRedo::addItemPropertiesUndo(ZMCoreScreenElement* screen, int itemIndex,
                                                         const boost::property_tree::ptree& before,
                                                         const boost::property_tree::ptree& after,
                                                         ZMUndoScreenItemKind kind)
{
    using Category = ZMUndoScreenItemCategory;
    // Kinds that return have recorded their own command. Properties breaks out to the plain edit
    // below, so exactly one command is recorded per call.
    switch (kind) {
    case ZMUndoScreenItemKind::AddingEvents:
        addUndo(new ZMAddingUndoScreenItemProperties(screen, itemIndex, before, after,
                                                     Category::Events));
        return;
    case ZMUndoScreenItemKind::AddingItems:
        addUndo(new ZMAddingUndoScreenItemProperties(screen, itemIndex, before, after,
                                                     Category::Items));
        return;
    case ZMUndoScreenItemKind::AddingClone:
        addUndo(new ZMAddingCloneUndoScreenItemProperties(screen, itemIndex, before, after));
        return;
    case ZMUndoScreenItemKind::DeletingEvents:
        addUndo(new ZMDeletingUndoScreenItemProperties(screen, itemIndex, before, after,
                                                       Category::Events));
        return;
    case ZMUndoScreenItemKind::DeletingItems:
        addUndo(new ZMDeletingUndoScreenItemProperties(screen, itemIndex, before, after,
                                                       Category::Items));
        return;
    case ZMUndoScreenItemKind::Properties:
        break;
    }
    addUndo(new ZMUndoScreenItemProperties(screen, itemIndex, before, after));
}

void ZMScreenEditorWidgetUndoRedo::addItemLinkConfigUndo(ZMCoreScreenElement* screen, int itemIndex,
                                                         const QString& guid,
                                                         const QString& oldParams,
                                                         const QString& newParams)
{
    addUndo(new ZMUndoScreenItemLinkConfig(screen, itemIndex, guid, oldParams, newParams));
}

ZMUndoScreenProperties::ZMUndoScreenProperties(ZMCoreScreenElement* screen,
                                               boost::property_tree::ptree before,
                                               boost::property_tree::ptree after)
    : m_pScreen(screen), m_Before(std::move(before)), m_After(std::move(after))
{
}

void ZMUndoScreenProperties::undo()
{
    m_pScreen->UndoProperties(m_Before);
}

void ZMUndoScreenProperties::redo()
{
    m_pScreen->UndoProperties(m_After);
}

ZMUndoScreenItemLinkConfig1::ZMUndoScreenItemLinkConfig1(ZMCoreScreenElement* screen, QString guid,
                                                         QString oldParams, QString newParams)
    : m_pScreen(screen), m_sGUID(std::move(guid)), m_sOldParams(std::move(oldParams)),
      m_sNewParams(std::move(newParams))
{
}

// Finds the field by GUID at each replay instead of keeping a pointer, so a field that no longer
// exists makes the step do nothing.
void ZMUndoScreenItemLinkConfig1::apply(const QString& params)
{
    ZMLinkBase* field = m_pScreen->GetLink(m_sGUID);
    // The edit changed the first record; an older file's field may hold more, kept as they are.
    if (!field || field->GetLinkRecords().isEmpty())
        return;
    // Written before the two refreshes below, so that they see the replayed text.
    field->GetLinkRecords().first().params = params;
    m_pScreen->ShowProperties(QFlags<GetPropertiesFlag>());
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
}

ZMUndoScreenItemZPosition::ZMUndoScreenItemZPosition(ZMCoreScreenElement* screen, Moves moves)
    : m_pScreen(screen), m_lMoves(std::move(moves))
{
}

// Takes the moves back from last to first with the ends swapped. For the moves (3, 1), (2, 4) it
// calls 4 to 2 with false, then 1 to 3 with true. Each move counts on the order the one before it
// left, so the direction of the walk matters. An empty list makes no call, and so no update.
void ZMUndoScreenItemZPosition::undo()
{
    for (int i = m_lMoves.size() - 1; i >= 0; --i) {
        Zm::int32_t from = m_lMoves.at(i).second;
        Zm::int32_t to = m_lMoves.at(i).first;
        m_pScreen->UndoItemZPosition(from, to, i == 0);
    }
}

// For the same moves it calls 3 to 1 with false, then 2 to 4 with true.
void ZMUndoScreenItemZPosition::redo()
{
    for (int i = 0; i < m_lMoves.size(); ++i) {
        Zm::int32_t from = m_lMoves.at(i).first;
        Zm::int32_t to = m_lMoves.at(i).second;
        m_pScreen->UndoItemZPosition(from, to, i == m_lMoves.size() - 1);
    }
}

ZMUndoScreenItemPosition::ZMUndoScreenItemPosition(ZMCoreScreenElement* screen,
                                                   ZMItemPositionList_t before,
                                                   ZMItemPositionList_t after)
    : m_pScreen(screen), m_lBefore(std::move(before)), m_lAfter(std::move(after))
{
}

void ZMUndoScreenItemPosition::apply(ZMItemPositionList_t& positions)
{
    endMultipleSelection(true);
    m_pScreen->UndoItemPosition(positions);
}

ZMUndoScreenLayer::ZMUndoScreenLayer(ZMCoreScreenElement* screen, bool state, unsigned n,
                                     ZMCore* core)
    : m_pScreen(screen), m_bState(state), m_uLayer(n), m_pZMCore(core)
{
}

void ZMUndoScreenLayer::apply(bool state)
{
    // The flag goes first, because the refreshes that follow are there to show it. A command
    // recorded with state true for layer 3 sets that layer to false on undo and to true on redo.
    m_pScreen->GetSettings().setLayerFlags(m_uLayer, state);
    m_pScreen->ShowProperties(QFlags<GetPropertiesFlag>());
    // The layer list reloads on the change; the editor leaves out the items of hidden layers.
    ZMCoreChangeContainer::instance()->Changed(
        QVariant::fromValue(static_cast<ZMCoreBaseElement*>(m_pScreen)));
    m_pScreen->UpdateFormProperties(true);
    // The project is optional for this command; with null the layer still switches.
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
}

ZMUndoScreenItemProperties::ZMUndoScreenItemProperties(ZMCoreScreenElement* screen, int itemIndex,
                                                       boost::property_tree::ptree before,
                                                       boost::property_tree::ptree after)
    : ZMUndoScreenItemProperties(screen, itemIndex, std::move(before), std::move(after),
                                 ZMModifiedOp::Properties, ZMModifiedOp::Properties)
{
    // Set in the body because a delegating constructor cannot also initialize members. The
    // constructor it delegates to leaves the flag false, as the derived commands need it.
    m_bSelectAgain = true;
}

ZMUndoScreenItemProperties::ZMUndoScreenItemProperties(ZMCoreScreenElement* screen, int itemIndex,
                                                       boost::property_tree::ptree before,
                                                       boost::property_tree::ptree after,
                                                       ZMModifiedOp undoOp, ZMModifiedOp redoOp)
    : m_pScreen(screen), m_iItemIndex(itemIndex), m_Before(std::move(before)),
      m_After(std::move(after)), m_eUndoOp(undoOp), m_eRedoOp(redoOp), m_bSelectAgain(false)
{
}

// Shared by undo and redo, which differ only in the tree and the operation they pass.
void ZMUndoScreenItemProperties::replay(boost::property_tree::ptree& tree, ZMModifiedOp op)
{
    // The plain edit selects its item again afterwards; the others leave the selection.
    endMultipleSelection(m_bSelectAgain);
    m_pScreen->UndoItemProperties(m_iItemIndex, tree, op);
    // The item is looked up by index again after the replay, so no pointer from before it is used.
    if (m_bSelectAgain)
        selectItem(m_pScreen, m_iItemIndex);
}

// Undo passes the removing operation and redo the adding one. The base takes the undo operation
// first; swapping the two would compile and turn the link handling round.
ZMAddingUndoScreenItemProperties::ZMAddingUndoScreenItemProperties(
    ZMCoreScreenElement* screen, int itemIndex, boost::property_tree::ptree before,
    boost::property_tree::ptree after, ZMUndoScreenItemCategory category)
    : ZMUndoScreenItemProperties(
          screen, itemIndex, std::move(before), std::move(after),
          eventsOrItems(category, ZMModifiedOp::EventsRemoved, ZMModifiedOp::ItemsRemoved),
          eventsOrItems(category, ZMModifiedOp::EventsAdded, ZMModifiedOp::ItemsAdded))
{
}

// The two directions are not a matching pair: undo passes EventsRemoved, while redo has CloneAdded
// of its own.
ZMAddingCloneUndoScreenItemProperties::ZMAddingCloneUndoScreenItemProperties(
    ZMCoreScreenElement* screen, int itemIndex, boost::property_tree::ptree before,
    boost::property_tree::ptree after)
    : ZMUndoScreenItemProperties(screen, itemIndex, std::move(before), std::move(after),
                                 ZMModifiedOp::EventsRemoved, ZMModifiedOp::CloneAdded)
{
}

// The adding command with its operations exchanged: undo adds, redo removes.
ZMDeletingUndoScreenItemProperties::ZMDeletingUndoScreenItemProperties(
    ZMCoreScreenElement* screen, int itemIndex, boost::property_tree::ptree before,
    boost::property_tree::ptree after, ZMUndoScreenItemCategory category)
    : ZMUndoScreenItemProperties(
          screen, itemIndex, std::move(before), std::move(after),
          eventsOrItems(category, ZMModifiedOp::EventsAdded, ZMModifiedOp::ItemsAdded),
          eventsOrItems(category, ZMModifiedOp::EventsRemoved, ZMModifiedOp::ItemsRemoved))
{
}

ZMUndoScreenItemLinkConfig::ZMUndoScreenItemLinkConfig(ZMCoreScreenElement* screen, int itemIndex,
                                                       QString guid, QString oldParams,
                                                       QString newParams)
    : m_pScreen(screen), m_iItemIndex(itemIndex), m_sGUID(std::move(guid)),
      m_sOldParams(std::move(oldParams)), m_sNewParams(std::move(newParams))
{
}

void ZMUndoScreenItemLinkConfig::apply(const QString& params)
{
    // A negative index names no child. The step returns normally after the warning, so the stack
    // still moves the command across and counts it as done.
    if (m_iItemIndex < 0) {
        qWarning().noquote()
            << QStringLiteral("Link configuration step ignored: item index %1").arg(m_iItemIndex);
        return;
    }
    endMultipleSelection(true);
    // Uses the form of UndoItemProperties that takes a name and a value instead of a tree. For the
    // GUID g and the text a=1 the value is "g~a=1".
    m_pScreen->UndoItemProperties(m_iItemIndex, QVariant(QString::fromLatin1(kConfigLinkUndoRedo)),
                                  QVariant(JoinLinkVerbArgument(m_sGUID, params)));
    selectItem(m_pScreen, m_iItemIndex);
}

void ZMScreenEditorWidgetUndoRedo::addItemPositionUndo(ZMCoreScreenElement* screen,
                                                       const ZMItemPositionList_t& before,
                                                       const ZMItemPositionList_t& after)
{
    addUndo(new ZMUndoScreenItemPosition(screen, before, after));
}

namespace {

// A step recorded by the project model or a screen item that carries out its own change; the
// editor only takes the multiple-selection frame and the selection away first.
class ZMUndoScreenItemStep : public ZMScreenEditorWidgetUndoRedoCommand
{
public:
    explicit ZMUndoScreenItemStep(std::unique_ptr<IZMScreenUndoStep> step)
        : m_pStep(std::move(step))
    {
    }
    // Passes on the kind code of the wrapped step, so this class has no constant of its own.
    int category() const override { return m_pStep->category(); }
    void undo() override
    {
        endMultipleSelection(true);
        m_pStep->undo();
    }
    void redo() override
    {
        endMultipleSelection(true);
        m_pStep->redo();
    }

private:
    std::unique_ptr<IZMScreenUndoStep> m_pStep;
};

} // namespace

void ZMScreenEditorWidgetUndoRedo::addItemStep(std::unique_ptr<IZMScreenUndoStep> step)
{
    // A null step is dropped before addUndo, which would otherwise empty the redo stack for
    // nothing.
    if (step)
        addUndo(new ZMUndoScreenItemStep(std::move(step)));
}

void ZMScreenEditorWidgetUndoRedo::addItemStep(std::unique_ptr<IZMScreenUndoStep> step,
                                               bool beginGroup, bool endGroup)
{
    if (!step)
        return;
    auto* command = new ZMUndoScreenItemStep(std::move(step));
    command->setGroup(beginGroup || endGroup, beginGroup, endGroup);
    addUndo(command);
}

ZMUndoAddElement::ZMUndoAddElement(IZMScreenEditorElementSteps* canvas, int itemIndex,
                                   boost::property_tree::ptree record, ZMCore* core)
    : m_pScreen(canvas), m_iItemIndex(itemIndex), m_Record(std::move(record)), m_pZMCore(core)
{
}

// The index is still right at this point because the stack has already undone whatever was
// recorded after this command.
void ZMUndoAddElement::undo()
{
    ZM_ASSERT(m_pScreen);
    m_pScreen->UndoAddElement(m_iItemIndex);
}

void ZMUndoAddElement::redo()
{
    ZM_ASSERT(m_pScreen);
    // RedoAddElement takes the record by non-const reference. Handing it a copy keeps m_Record as
    // recorded for the next redo.
    boost::property_tree::ptree record = m_Record;
    m_pScreen->RedoAddElement(m_iItemIndex, record);
}

ZMUndoDeleteSelectedElements::ZMUndoDeleteSelectedElements(IZMScreenEditorElementSteps* canvas,
                                                           ZMScreenElementRecords items,
                                                           ZMCore* core)
    : m_pScreen(canvas), m_lItems(std::move(items)), m_pZMCore(core)
{
}

// Serves as undo of a deletion and as redo of a paste. It splits the pairs into two lists in which
// position i of one belongs to position i of the other, and keeps the ascending order, so that
// each element goes in when those below it are already in place.
void ZMUndoDeleteSelectedElements::insert()
{
    ZM_ASSERT(m_pScreen);
    QList<int> indexes;
    QList<boost::property_tree::ptree> records;
    // as_const keeps the loop from detaching the QList, which would copy the records if they are
    // shared.
    for (const auto& [index, record] : std::as_const(m_lItems)) {
        indexes << index;
        records << record;
    }
    m_pScreen->UndoDeleteSelectedElements(indexes, records);
}

void ZMUndoDeleteSelectedElements::remove()
{
    ZM_ASSERT(m_pScreen);
    QList<int> indexes;
    // Walks backwards to turn the ascending indexes 2, 5, 7 into 7, 5, 2. Removing child 2 first
    // would shift the other two down to 4 and 6, and their recorded indexes would name the wrong
    // elements.
    for (int i = m_lItems.size() - 1; i >= 0; --i)
        indexes << std::get<0>(m_lItems.at(i));
    m_pScreen->RedoDeleteSelectedElements(indexes);
}

ZMUndoBlockElement::ZMUndoBlockElement(IZMScreenEditorElementSteps* canvas, int itemIndex,
                                       bool blocked, ZMCore* core)
    : m_pScreen(canvas), m_iItemIndex(itemIndex), m_bBlocked(blocked), m_pZMCore(core)
{
}

// The earlier state is not stored but taken to be the opposite of m_bBlocked, so the command must
// be recorded only when the state really changed. Recorded with true, it passes false here and
// true on redo.
void ZMUndoBlockElement::undo()
{
    ZM_ASSERT(m_pScreen);
    m_pScreen->UndoBlockGraphicsItem(m_iItemIndex, !m_bBlocked);
}

void ZMUndoBlockElement::redo()
{
    ZM_ASSERT(m_pScreen);
    m_pScreen->UndoBlockGraphicsItem(m_iItemIndex, m_bBlocked);
}
