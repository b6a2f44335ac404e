// The actions an engineer can configure under a trigger, and the parameters each is made with.

#include "core/link_fields/zm_events_link_types.h"

#include <QCoreApplication>

#include <vector>

namespace {

using A = ZMEventAction;

// How one parameter node of an action is made.
struct ParameterTemplate
{
    const char* title;
    // Stored as the node's action code. One parameter of each entry repeats the code of the action
    // itself, as "Connection" does under PassValue. DoEvents runs the action through that
    // parameter, using its text as the message and its links as the targets, and looks the others
    // up by their own codes.
    ZMEventAction role;
    // Stored and parsed as text: the runtime reads "0", "true" or "100" back through numberOf, so
    // a default must be written in a form that function understands.
    const char* value;
    const char* editor;
    bool linkable;
    bool translated = false; // a value shown to the operator
};

// An action node and the parameters it is made with, in order.
struct ActionTemplate
{
    ZMEventAction action;
    const char* title;
    std::vector<ParameterTemplate> parameters;
};

// The context must stay "QObject", the one given to every QT_TRANSLATE_NOOP in the table; under
// another context the lookup would miss and the source text would come back. The table holds
// source texts, so the language is the one active when a node is made.
QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// clang-format off
const ActionTemplate kActions[] = {
    {A::PassValue, QT_TRANSLATE_NOOP("QObject", "Pass Value"),
     {{QT_TRANSLATE_NOOP("QObject", "Pass Type"), A::PassType, "0", "pass_type", false},
      {QT_TRANSLATE_NOOP("QObject", "Value"), A::Value, "0", "lreal", false},
      {QT_TRANSLATE_NOOP("QObject", "Connection"), A::PassValue, "", "text", true},
      {QT_TRANSLATE_NOOP("QObject", "Message Log"), A::MessageLog, "true", "bool", false}}},
    {A::CallProgram, QT_TRANSLATE_NOOP("QObject", "Call program"),
     {{QT_TRANSLATE_NOOP("QObject", "Program"), A::CallProgram, "", "text", true}}},
    {A::OpenScreen, QT_TRANSLATE_NOOP("QObject", "Open Screen"),
     {{QT_TRANSLATE_NOOP("QObject", "Screen"), A::OpenScreen, "", "text", true},
      {QT_TRANSLATE_NOOP("QObject", "Title"), A::ScreenTitle, "", "text", false}}},
    {A::CloseScreen, QT_TRANSLATE_NOOP("QObject", "Close Screen"),
     {{QT_TRANSLATE_NOOP("QObject", "Screen"), A::CloseScreen, "", "text", true}}},
    {A::ScreenLayer, QT_TRANSLATE_NOOP("QObject", "Screen Layer"),
     {{QT_TRANSLATE_NOOP("QObject", "Layer"), A::LayerNumber, "Layer 0", "layer", false},
      {QT_TRANSLATE_NOOP("QObject", "Action"), A::LayerAction, "Show", "layer_action", false},
      {QT_TRANSLATE_NOOP("QObject", "Screen"), A::ScreenLayer, "", "text", true}}},
    {A::ExitProgram, QT_TRANSLATE_NOOP("QObject", "Exit Program"),
     {{QT_TRANSLATE_NOOP("QObject", "Message"), A::ExitProgram,
       QT_TRANSLATE_NOOP("QObject", "Close the program?"), "text", false, true},
      {QT_TRANSLATE_NOOP("QObject", "Question"), A::Question, "true", "bool", false}}},
    {A::ShowMessage, QT_TRANSLATE_NOOP("QObject", "Show Message"),
     {{QT_TRANSLATE_NOOP("QObject", "Message"), A::ShowMessage, "", "text", false},
      {QT_TRANSLATE_NOOP("QObject", "Category"), A::Category, "normal", "category", false},
      {QT_TRANSLATE_NOOP("QObject", "Message Log"), A::MessageLog, "true", "bool", false},
      {QT_TRANSLATE_NOOP("QObject", "Message Box"), A::MessageBox, "false", "bool", false}}},
    {A::ChangeUser, QT_TRANSLATE_NOOP("QObject", "Change User"),
     {{QT_TRANSLATE_NOOP("QObject", "Message"), A::ChangeUser, "", "text", false}}},
    {A::ChangePassword, QT_TRANSLATE_NOOP("QObject", "Change Password"),
     {{QT_TRANSLATE_NOOP("QObject", "Message"), A::ChangePassword, "", "text", false}}},
    {A::SoundOn, QT_TRANSLATE_NOOP("QObject", "Sound On"),
     {{QT_TRANSLATE_NOOP("QObject", "Message"), A::SoundOn, "", "text", false},
      {QT_TRANSLATE_NOOP("QObject", "File"), A::SoundFile, "none", "sound_file", false},
      {QT_TRANSLATE_NOOP("QObject", "Playback"), A::SoundLoop, "0", "sound_loop", false},
      {QT_TRANSLATE_NOOP("QObject", "Category"), A::Category, "0", "category", false}}},
    {A::SoundOff, QT_TRANSLATE_NOOP("QObject", "Sound Off"),
     {{QT_TRANSLATE_NOOP("QObject", "Message"), A::SoundOff, "", "text", false}}},
    {A::Counter, QT_TRANSLATE_NOOP("QObject", "Counter"),
     {{QT_TRANSLATE_NOOP("QObject", "Minimum"), A::CounterMinimum, "1", "int", false},
      {QT_TRANSLATE_NOOP("QObject", "Maximum"), A::CounterMaximum, "100", "int", false},
      {QT_TRANSLATE_NOOP("QObject", "Start with"), A::CounterStart, "1", "int", false},
      {QT_TRANSLATE_NOOP("QObject", "Connection"), A::Counter, "", "text", true}}},
    {A::ChangeName, QT_TRANSLATE_NOOP("QObject", "Change Name"),
     {{QT_TRANSLATE_NOOP("QObject", "Message"), A::ChangeName, "", "text", false}}},
    // Moving a slider passes its position on, hence the title.
    {A::ChangePosition, QT_TRANSLATE_NOOP("QObject", "Pass Value"),
     {{QT_TRANSLATE_NOOP("QObject", "Connection"), A::ChangePosition, "", "text", true}}},
};
// clang-format on

const ActionTemplate* findAction(ZMEventAction action)
{
    // The returned pointer aims into the static table, so callers neither own nor free it. Codes
    // that occur only as parameter roles, such as PassType, have no entry and give null.
    for (const ActionTemplate& entry : kActions) {
        if (entry.action == action)
            return &entry;
    }
    return nullptr;
}

ZMEvent_sp makeNode(const QString& title, ZMEventNodeType type, ZMEventID trigger,
                    const QString& value, const QString& editor, bool linkable,
                    ZMEventAction action)
{
    // Direction and data type are the same for every node made here, whether action or parameter.
    return ZMEvent_sp::create(title, type, trigger, value, editor, linkable, tdOUT, dtDINT, action);
}

} // namespace

QList<ZMEventAction> GetEventActions(ZMEventID trigger)
{
    // This list decides what CreateEventAction accepts as well as what is offered. Counter is
    // allowed for Timeout only, and ChangePosition only for the trigger of that name; a trigger
    // without a case of its own gets the general list.
    switch (trigger) {
    case ZMEventID::Undefined:
        return {};
    case ZMEventID::Timeout:
        return {A::PassValue, A::CallProgram, A::Counter};
    case ZMEventID::ChangePosition:
        return {A::ChangePosition};
    default:
        return {A::PassValue,   A::CallProgram, A::OpenScreen, A::CloseScreen,
                A::ScreenLayer, A::ShowMessage, A::ChangeUser, A::ChangePassword,
                A::ExitProgram, A::SoundOn,     A::SoundOff,   A::ChangeName};
    }
}

ZMEvent_sp CreateEventAction(ZMEventID trigger, ZMEventAction action)
{
    const ActionTemplate* entry = findAction(action);
    // Both tests are needed: Counter has a table entry, yet under MousePress it is refused because
    // that trigger's list lacks it. A refusal gives a null pointer, which the caller has to check.
    if (!entry || !GetEventActions(trigger).contains(action))
        return {};
    // The action node carries no value, editor or link itself; all of that sits in its parameter
    // children. A Counter under Timeout thus gets four children, with the texts "1", "100", "1"
    // and an empty linkable connection.
    ZMEvent_sp node = makeNode(tr(entry->title), ZMEventNodeType::Event, trigger, QString(),
                               QString(), false, action);
    for (const ParameterTemplate& p : entry->parameters) {
        // Only text meant for the operator may be translated. The other values are read by code,
        // and a translated "true" would no longer be recognised by numberOf.
        const QString value = p.translated ? tr(p.value) : QString::fromLatin1(p.value);
        node->GetEvents().append(makeNode(tr(p.title), ZMEventNodeType::Parameter, trigger, value,
                                          QString::fromLatin1(p.editor), p.linkable, p.role));
    }
    return node;
}

// The node belongs directly under the trigger, beside its actions. Having no children, it is
// passed over when the dispatch numbers the actions, and ButtonFits finds it by its RightButton
// code. The default "false" selects the left button.
ZMEvent_sp CreateEventTriggerParameter(ZMEventID trigger)
{
    if (trigger == ZMEventID::Undefined)
        return {};
    return makeNode(tr(QT_TRANSLATE_NOOP("QObject", "Right Button")),
                    ZMEventNodeType::Event_Parameter, trigger, QStringLiteral("false"),
                    QStringLiteral("bool"), false, A::RightButton);
}
