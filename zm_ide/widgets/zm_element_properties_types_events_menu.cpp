// The actions menu of the events tab: what each event offers, and the new action rows with
// their parameters that an "Add" entry makes.

#include "zm_common/process/zm_assert.h"
#include "zm_ide/widgets/zm_element_properties_types_events.h"

#include <QMenu>
#include <QMetaType>

#include <vector>

namespace {

using A = ZMEventAction;

// How a new parameter row is named for its links.
enum class Naming
{
    // Needs no step in AddAction, because the row's constructor already sets the subname to the
    // title.
    Title,    // its title
    Path,     // its path name ("Pressing the Mouse | Pass Value#1 | Connection")
    Unique,   // a path name with a number no other parameter of the event has
    // The parameter it copies from must stand earlier in the table; without one the title stays.
    AsScreen, // the name of the action's "Screen" parameter
};

// Describes one parameter row to be made. The texts are source strings, and the title is
// translated at the moment the row is created.
struct Parameter
{
    // Null marks the end of an action's parameters.
    const char* title;
    // The starting value, used as written except for the close question, which is translated.
    const char* value;
    const char* editor;
    // Stored as the row's action, so a parameter can be recognised without relying on its
    // translated title.
    A action;
    Naming naming;
    bool linkable;
};

// Ties an action to its menu text, its row name and the parameters it starts with.
struct Action
{
    A action;
    const char* menu;
    // The base of the row's name, to which AddAction appends "#" and a number.
    const char* title;
    // Unused places have no title.
    Parameter parameters[4];
};

// A named array, so that AddAction can recognise it by address. The other starting values go into
// the rows untranslated.
constexpr char kCloseQuestion[] =
    QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Close the program?");

// The order here has no effect on the menu, which follows offeredActions. An action listed there
// must have an entry here, because GetEventsMenu uses the result of findAction without a null
// test. Up to four parameters fit; places left out of an initialiser are null, which ends the list
// early.
const Action kActions[] = {
    {A::PassValue,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Pass Value"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Pass Value"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Pass Type"), "0", "pass_type", A::PassType,
       Naming::Title, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Value"), "0", "lreal", A::Value,
       Naming::Title, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Connection"), "", "text", A::PassValue,
       Naming::Path, true},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Message Log"), "true", "bool", A::MessageLog,
       Naming::Title, false}}},
    {A::CallProgram,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Call Program"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Call program"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Program"), "", "text", A::CallProgram,
       Naming::Unique, true}}},
    {A::OpenScreen,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Open Screen"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Open Screen"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Screen"), "", "text", A::OpenScreen,
       Naming::Unique, true},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Title"), "", "text", A::ScreenTitle,
       Naming::AsScreen, false}}},
    {A::CloseScreen,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Close Screen"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Close Screen"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Screen"), "", "text", A::CloseScreen,
       Naming::Unique, true}}},
    {A::ScreenLayer,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Screen Layer"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Screen Layer"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Layer"), "Layer 0", "layer", A::LayerNumber,
       Naming::Title, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Action"), "Show", "layer_action",
       A::LayerAction, Naming::Title, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Screen"), "", "text", A::ScreenLayer,
       Naming::Unique, true}}},
    {A::ShowMessage,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Show Message"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Show Message"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Message"), "", "text", A::ShowMessage,
       Naming::Unique, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Category"), "normal", "category", A::Category,
       Naming::Unique, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Message Log"), "true", "bool", A::MessageLog,
       Naming::Unique, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Message Box"), "false", "bool", A::MessageBox,
       Naming::Unique, false}}},
    {A::ChangeUser,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Change User"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Change User"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Message"), "", "text", A::ChangeUser,
       Naming::Unique, false}}},
    {A::ChangePassword,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Change Password"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Change Password"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Message"), "", "text", A::ChangePassword,
       Naming::Unique, false}}},
    {A::ExitProgram,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Exit Program"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Exit Program"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Message"), kCloseQuestion, "text",
       A::ExitProgram, Naming::Unique, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Question"), "true", "bool", A::Question,
       Naming::Unique, false}}},
    {A::SoundOn,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Sound On"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Sound On"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Message"), "", "text", A::SoundOn,
       Naming::Unique, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "File"), "none", "sound_file", A::SoundFile,
       Naming::Unique, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Playback"), "0", "sound_loop", A::SoundLoop,
       Naming::Unique, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Category"), "0", "category", A::Category,
       Naming::Unique, false}}},
    {A::SoundOff,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Sound Off"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Sound Off"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Message"), "", "text", A::SoundOff,
       Naming::Unique, false}}},
    {A::ChangeName,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Change Name"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Change Name"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Message"), "", "text", A::ChangeName,
       Naming::Unique, false}}},
    {A::Counter,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Counter"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Counter"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Minimum"), "1", "int", A::CounterMinimum,
       Naming::Title, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Maximum"), "100", "int", A::CounterMaximum,
       Naming::Title, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Start with"), "1", "int", A::CounterStart,
       Naming::Title, false},
      {QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Connection"), "", "text", A::Counter,
       Naming::Path, true}}},
    {A::ChangePosition,
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Pass Value"),
     QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Pass Value"),
     {{QT_TRANSLATE_NOOP("ZMElementEventsModelItem", "Connection"), "", "text", A::ChangePosition,
       Naming::Path, true}}},
};

// The result points into the static table, so it stays valid. ZMEventAction::Undefined has no
// entry and gives null.
const Action* findAction(A action)
{
    for (const Action& entry : kActions)
        if (entry.action == action)
            return &entry;
    return nullptr;
}

// The actions an event offers, in menu order.
const std::vector<A>& offeredActions(ZMEventID id)
{
    // The lists are static because the function returns a reference to them.
    static const std::vector<A> timeout = {A::PassValue, A::CallProgram, A::Counter};
    static const std::vector<A> position = {A::ChangePosition};
    static const std::vector<A> others = {A::PassValue,   A::CallProgram,    A::OpenScreen,
                                          A::CloseScreen, A::ScreenLayer,    A::ShowMessage,
                                          A::ChangeUser,  A::ChangePassword, A::ExitProgram,
                                          A::SoundOn,     A::SoundOff,       A::ChangeName};
    if (id == ZMEventID::Timeout)
        return timeout;
    if (id == ZMEventID::ChangePosition)
        return position;
    // An event without a list of its own gets the general one.
    return others;
}

// Uses the row class's tr, whose context is the one named in the QT_TRANSLATE_NOOP marks; under
// another context the texts would not be found.
QString translated(const char* text)
{
    return ZMElementEventsModelItem::tr(text);
}

} // namespace

// Copies index and pos, so the entry does not depend on the caller's variables once the menu is
// built.
ZMElementEventsItemMenuAction::ZMElementEventsItemMenuAction(const QString& text, ZMEventID id,
                                                             ZMEventAction action,
                                                             QModelIndex& index, const QPoint& pos,
                                                             QObject* parent)
    : QAction(text, parent), m_Index(index), m_Pos(pos)
{
    // The static makes the registration run once, when the first entry is constructed.
    static const int registered =
        qRegisterMetaType<ZMElementEventsItemMenuParams_t>("ZMElementEventsItemMenuParams_t");
    Q_UNUSED(registered);
    setData(QVariant::fromValue(ZMElementEventsItemMenuParams_t(id, action)));
}

ZMElementEventsItemMenuParams_t ZMElementEventsItemMenuAction::Params() const
{
    return data().value<ZMElementEventsItemMenuParams_t>();
}

// Chooses the entries by the row's category; parameter rows and the event's own parameter add
// nothing. The entries are children of menu and go with it, while their slots run on this row.
void ZMElementEventsModelItem::GetEventsMenu(QMenu& menu, QModelIndex& index, const QPoint& pos)
{
    using Action_t = ZMElementEventsItemMenuAction;
    if (m_eType == ZMEventNodeType::Event_Category) {
        auto* add = new QMenu(tr("Add"), &menu);
        menu.addMenu(add);
        for (ZMEventAction action : offeredActions(m_eId)) {
            auto* entry = new Action_t(translated(findAction(action)->menu), m_eId, action, index,
                                       pos, &menu);
            add->addAction(entry);
            connect(entry, &QAction::triggered, this, &ZMElementEventsModelItem::OnMenuAddAction);
        }
        return;
    }
    if (m_eType != ZMEventNodeType::Event)
        return;
    // Undefined merely fills the action's place: the delete and move slots do not read the entry's
    // data.
    auto* remove = new Action_t(tr("Delete"), m_eId, A::Undefined, index, pos, &menu);
    connect(remove, &QAction::triggered, this, &ZMElementEventsModelItem::OnMenuDeleteAction);
    auto* up = new Action_t(tr("Move Up"), m_eId, A::Undefined, index, pos, &menu);
    up->setEnabled(!m_pParent || !m_pParent->IsFirstEvent(this));
    connect(up, &QAction::triggered, this, &ZMElementEventsModelItem::OnMenuMoveUpAction);
    auto* down = new Action_t(tr("Move Down"), m_eId, A::Undefined, index, pos, &menu);
    // IsLastEvent considers actions alone, so the last action cannot be moved below the event's
    // own parameter.
    down->setEnabled(!m_pParent || !m_pParent->IsLastEvent(this));
    connect(down, &QAction::triggered, this, &ZMElementEventsModelItem::OnMenuMoveDownAction);
    menu.addAction(remove);
    menu.addAction(up);
    menu.addAction(down);
}

// Must be reached through the triggered signal of an "Add" entry, since it takes its input from
// sender(). The first onConfigChanged comes before any change, so that the state without the new
// action is the one saved. For a first "Pass Value" on an event other than Timeout the sequence
// is: save, action row, "Right Button" row, onAddEvent, a plain onConfigChanged, onExpandNode.
void ZMElementEventsModelItem::OnMenuAddAction()
{
    auto* sender = qobject_cast<ZMElementEventsItemMenuAction*>(QObject::sender());
    ZM_ASSERT(sender);
    const ZMElementEventsItemMenuParams_t params = sender->Params();
    // The entry goes with its menu; keep what the operations are handed.
    QModelIndex index = sender->Index();
    QPoint pos = sender->Pos();
    emit onConfigChanged(false, true, false);
    if (findAction(params.second))
        AddAction(params.second, index, pos);
    // A Timeout event gets no "Right Button" row. For other events the first action brings it, and
    // later calls find it and return.
    if (params.first != ZMEventID::Timeout)
        AddParameters(index, pos);
    // The event argument is null because AddAction has already put the new row among the children,
    // so the listener has nothing to insert.
    emit onAddEvent(this, nullptr);
    emit onConfigChanged(false, false, false);
    emit onExpandNode(index, pos);
}

// Makes the action row from its table entry, fills in its parameters and only then adds it to this
// event. While names are chosen the new row is not yet a child, so GetSuffix and GetSubname see
// just the earlier rows; path names work all the same because they follow parent pointers. With
// the children "Pass Value#1" and "Right Button", ChildrenCount() - 1 is 1, so the new row lands
// between the two.
void ZMElementEventsModelItem::AddAction(ZMEventAction kind, QModelIndex& index, QPoint& pos)
{
    const Action* action = findAction(kind);
    ZM_ASSERT(action);
    // Actions of different kinds share one numbering: a "Call program" added after "Pass Value#1"
    // becomes "Call program#2".
    const std::string title =
        (translated(action->title) + QLatin1Char('#') + QString::number(GetSuffix())).toStdString();
    auto* row =
        new ZMElementEventsModelItem(ZMEventNodeType::Event, m_eId, title, this, "", "", false,
                                     tdOUT, dtDINT, kind, ZMLinkBase(ZMLinkBase::single));
    ZMElementEventsModelItem* screen = nullptr;
    for (const Parameter& p : action->parameters) {
        if (!p.title)
            break;
        // Compares addresses, not text, which holds because the table stores kCloseQuestion
        // itself.
        const std::string value =
            p.value == kCloseQuestion ? translated(p.value).toStdString() : std::string(p.value);
        auto* parameter = new ZMElementEventsModelItem(
            ZMEventNodeType::Parameter, m_eId, translated(p.title).toStdString(), row, value,
            p.editor, false, tdOUT, dtDINT, p.action, ZMLinkBase(ZMLinkBase::single));
        row->Add(parameter);
        // The subname is still the plain title here, so it forms the last part of the path.
        if (p.naming == Naming::Path)
            parameter->SetSubName(parameter->GetPathName());
        else if (p.naming == Naming::Unique)
            parameter->SetSubName(GetSubname(parameter));
        else if (p.naming == Naming::AsScreen && screen)
            parameter->SetSubName(screen->GetSubName());
        // Remembers the first linkable text parameter. In "Open Screen" that is "Screen", whose
        // finished subname the following "Title" parameter takes over.
        if (p.editor == std::string("text") && p.linkable && !screen)
            screen = parameter;
        parameter->SetLinkable(p.linkable);
    }
    // Routes the action row alone; its parameters stay unconnected, just as ReadEvents does not
    // pass them to connect.
    AddSignals(row, false);
    // The event's own parameter stays last.
    if (IsEventNodeType(ZMEventNodeType::Event_Parameter))
        Insert(ChildrenCount() - 1, row);
    else
        Add(row);
    emit onConfigChanged(false, false, false);
    emit onExpandNode(index, pos);
}

// Appending puts the row last, behind the actions already present, and AddAction inserts later
// ones in front of it. The index and position are not used.
void ZMElementEventsModelItem::AddParameters(QModelIndex&, QPoint&)
{
    if (IsEventNodeType(ZMEventNodeType::Event_Parameter))
        return;
    auto* row = new ZMElementEventsModelItem(
        ZMEventNodeType::Event_Parameter, m_eId, tr("Right Button").toStdString(), this, "false",
        "bool", false, tdOUT, dtDINT, A::RightButton, ZMLinkBase(ZMLinkBase::single));
    row->SetSubName(row->GetPathName());
    // Only the configuration signal is routed, as the menu offers no delete or move for this kind
    // of row.
    AddSignals(row, true);
    Add(row);
    emit onConfigChanged(false, false, false);
}

// Collects what follows the first "#" in the children's subnames and returns the lowest number
// missing. For "Pass Value#1" and "Call program#3" that is 2, so the number of a deleted action is
// used again. Numbers are compared as text.
int ZMElementEventsModelItem::GetSuffix() const
{
    QStringList taken;
    for (const auto& child : m_lChildren) {
        const QString name = child->GetSubName();
        const int mark = name.indexOf(QLatin1Char('#'));
        // Leaves out names without "#" and names with nothing after it.
        if (mark >= 0 && mark + 1 < name.size())
            taken.append(name.mid(mark + 1));
    }
    if (taken.isEmpty())
        return 1;
    for (int i = 1; i <= 65534; ++i)
        if (!taken.contains(QString::number(i)))
            return i;
    // Reached when 1 to 65534 are all taken; the result then repeats a number in use.
    return 1;
}

// Tries the number of children first and then counts up from 0. For the first action there are no
// children yet, so 1 is used, as in "Pressing the Mouse | Call program#1 | Program (1)". With that
// action and "Right Button" present, the next attempt starts with (2).
QString ZMElementEventsModelItem::GetSubname(ZMElementEventsModelItem* row) const
{
    // Compares with the rows two levels down, the parameters of the actions, and not with the
    // names of the actions themselves.
    const auto taken = [this](const QString& name) {
        for (const auto& child : m_lChildren)
            for (const auto& grandchild : child->m_lChildren)
                if (grandchild->GetSubName() == name)
                    return true;
        return false;
    };
    const QString path = row->GetPathName();
    const int count = m_lChildren.isEmpty() ? 1 : m_lChildren.size();
    // The two-argument form of arg fills both places in one pass, so a "%2" inside the path is
    // left as it is.
    QString candidate = QStringLiteral("%1 (%2)").arg(path, QString::number(count));
    if (!taken(candidate))
        return candidate;
    for (int i = 0; i <= 65534; ++i) {
        candidate = QStringLiteral("%1 (%2)").arg(path, QString::number(i));
        if (!taken(candidate))
            return candidate;
    }
    // An empty name tells the caller that no candidate was free.
    return QString();
}
