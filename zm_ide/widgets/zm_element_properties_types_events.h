#pragma once

// A row of the property sheet's events tab: an event the element offers (Event_Category, top
// level), an action configured for it (Event), a parameter of an action (Parameter) or the
// event's own parameter (Event_Parameter, always the last child of its event). The sheet makes
// the rows from the "events" section of an element's description and writes them back with its
// events commit.
//
// The menu slots of an action row ask the sheet to delete or move it: each first emits
// onConfigChanged(false, true, false), which the sheet answers at once by committing the rows as
// they are with "save_undo_redo", then the operation's own signal, which reaches the sheet queued
// and makes the change that one undo step records.
//
// Ownership: a row owns its children through shared pointers; the parent pointer does not own.
// Thread: GUI thread only.
// Errors: Get outside the children answers null; a menu slot of a row without parent is a
// programming error (ZM_ASSERT).

#include "core/link_fields/zm_events_link_types.h"
#include "zm_common/values/zm_types.h"
#include "zm_ide/widgets/zm_element_properties_row_link.h"

#include <QAction>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QObject>
#include <QPoint>
#include <QSharedPointer>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

class QMenu;

class ZMElementEventsModelItem : public QObject, public IZMElementPropertiesModelItem
{
    Q_OBJECT
    Q_INTERFACES(IZMElementPropertiesModelItem)

public:
    using Children_t = QList<QSharedPointer<ZMElementEventsModelItem>>;

    ZMElementEventsModelItem();
    ZMElementEventsModelItem(ZMEventNodeType type, ZMEventID id, std::string title,
                             ZMElementEventsModelItem* parent, std::string value,
                             std::string editor, bool linkable, CZMDirection direction,
                             CZMDataDimension dimension, ZMEventAction action,
                             const ZMLinkBase& link);

    ZMElementEventsModelItem* GetParent() const { return m_pParent; }
    ZMEventNodeType GetEventCategory() const { return m_eType; }
    ZMEventID GetEventId() const { return m_eId; }
    ZMEventAction GetEventAction() const { return m_eAction; }
    void SetEventAction(ZMEventAction action) { m_eAction = action; }
    const std::string& GetTitle() const { return m_sTitle; }
    const std::string& GetValue() const { return m_sValue; }
    void SetValue(const std::string& value) { m_sValue = value; }
    const std::string& GetEditor() const { return m_sEditor; }
    QString GetSubName() const override { return QString::fromStdString(m_sSubName); }
    void SetSubName(const QString& name) { m_sSubName = name.toStdString(); }
    bool IsLinkable() const override { return m_bLinkable; }
    void SetLinkable(bool linkable) { m_bLinkable = linkable; }
    CZMDirection GetDirection() const { return m_eDirection; }
    void SetDirection(CZMDirection direction) { m_eDirection = direction; }
    CZMDataDimension GetDimension() const { return m_eDimension; }
    void SetDimension(CZMDataDimension dimension) { m_eDimension = dimension; }

    ZMLinkBase* GetLink() override { return &m_Link; }
    void GetLink(boost::property_tree::ptree& node) const;
    QString GetLinkGUID() const { return m_Link.GetLinkGUID(); }
    bool IsLinks() const override { return m_Link.IsLinks(); }
    bool AddLink(long selfId, long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params) override;
    // The row's links of both directions as rich text (the registry must exist).
    QString GetTooltip(bool subnameAtFarEnd) const;

    bool HasChildren() const { return !m_lChildren.isEmpty(); }
    int ChildrenCount() const { return m_lChildren.size(); }
    Children_t& Children() { return m_lChildren; }
    ZMElementEventsModelItem* Get(int i) const;
    void Add(ZMElementEventsModelItem* row);
    void Insert(int i, ZMElementEventsModelItem* row);
    void Remove(ZMElementEventsModelItem* row);
    void Clear() { m_lChildren.clear(); }
    void MoveUp(ZMElementEventsModelItem* row);
    void MoveDown(ZMElementEventsModelItem* row);
    bool IsFirstEvent(ZMElementEventsModelItem* row) const;
    bool IsLastEvent(ZMElementEventsModelItem* row) const;
    static int EventsCount(const Children_t& list);
    static int ParametersCount(const Children_t& list);
    bool IsEventNodeType(ZMEventNodeType type) const;
    static bool IsEventNodeType(const ZMElementEventsModelItem* row, ZMEventNodeType type);
    // Once the last action of an event is gone, its own parameter goes too.
    void RemoveParameters();
    // The subnames from the top-level row down to this one, joined by " | ".
    QString GetPathName() const;
    // Routes the child's signals through this row's (the child was made after the sheet
    // connected the rows): onConfigChanged always, the tree signals unless configOnly.
    void AddSignals(ZMElementEventsModelItem* child, bool configOnly);

    // The row's entries of the events tab's context menu: an event's "Add" submenu of the
    // actions it allows; an action's "Delete", "Move Up" and "Move Down".
    void GetEventsMenu(QMenu& menu, QModelIndex& index, const QPoint& pos);
    // Build one new action with its parameter rows under this event row (then onConfigChanged
    // and onExpandNode with index and pos).
    void AddAction(ZMEventAction action, QModelIndex& index, QPoint& pos);
    void AddPassValue(QModelIndex& i, QPoint& p) { AddAction(ZMEventAction::PassValue, i, p); }
    void AddCallProgram(QModelIndex& i, QPoint& p) { AddAction(ZMEventAction::CallProgram, i, p); }
    void AddOpenScreen(QModelIndex& i, QPoint& p) { AddAction(ZMEventAction::OpenScreen, i, p); }
    void AddCloseScreen(QModelIndex& i, QPoint& p) { AddAction(ZMEventAction::CloseScreen, i, p); }
    void AddScreenLayer(QModelIndex& i, QPoint& p) { AddAction(ZMEventAction::ScreenLayer, i, p); }
    void AddShowMessage(QModelIndex& i, QPoint& p) { AddAction(ZMEventAction::ShowMessage, i, p); }
    void AddChangeUser(QModelIndex& i, QPoint& p) { AddAction(ZMEventAction::ChangeUser, i, p); }
    void AddChangePassword(QModelIndex& i, QPoint& p)
    {
        AddAction(ZMEventAction::ChangePassword, i, p);
    }
    void AddChangeFIO(QModelIndex& i, QPoint& p) { AddAction(ZMEventAction::ChangeName, i, p); }
    void AddExitProgram(QModelIndex& i, QPoint& p) { AddAction(ZMEventAction::ExitProgram, i, p); }
    void AddSoundOn(QModelIndex& i, QPoint& p) { AddAction(ZMEventAction::SoundOn, i, p); }
    void AddSoundOff(QModelIndex& i, QPoint& p) { AddAction(ZMEventAction::SoundOff, i, p); }
    void AddCounter(QModelIndex& i, QPoint& p) { AddAction(ZMEventAction::Counter, i, p); }
    void AddChangePosition(QModelIndex& i, QPoint& p)
    {
        AddAction(ZMEventAction::ChangePosition, i, p);
    }
    // The event's own "Right Button" row, unless it has one.
    void AddParameters(QModelIndex& index, QPoint& pos);
    // The smallest number not yet taken by an action of this event ("Pass Value#2").
    int GetSuffix() const;
    // A subname for a new parameter row that no parameter of this event's actions has.
    QString GetSubname(ZMElementEventsModelItem* row) const;

signals:
    void onConfigChanged(Zm::bool_t useUndoRedo, Zm::bool_t saveUndoRedo,
                         Zm::bool_t restoreUndoRedo);
    void onExpandNode(QModelIndex index, QPoint pos);
    void onAddEvent(ZMElementEventsModelItem* parent, ZMElementEventsModelItem* event);
    void onDeleteEvent(ZMElementEventsModelItem* parent, ZMElementEventsModelItem* event);
    void onMoveUpEvent(ZMElementEventsModelItem* parent, ZMElementEventsModelItem* event);
    void onMoveDownEvent(ZMElementEventsModelItem* parent, ZMElementEventsModelItem* event);

public slots:
    void OnMenuDeleteAction();
    void OnMenuMoveUpAction();
    void OnMenuMoveDownAction();
    // Runs the "Add" entry of the actions menu that sent the signal.
    void OnMenuAddAction();

private:
    int indexOf(const ZMElementEventsModelItem* row) const;

    ZMEventNodeType m_eType = ZMEventNodeType::Event_Category;
    ZMEventID m_eId = ZMEventID::Undefined;
    ZMEventAction m_eAction = ZMEventAction::Undefined;
    std::string m_sTitle;
    std::string m_sSubName;
    std::string m_sValue;
    std::string m_sEditor;
    ZMElementEventsModelItem* m_pParent = nullptr;
    ZMLinkBase m_Link{ZMLinkBase::single};
    bool m_bLinkable = false;
    CZMDirection m_eDirection = tdOUT;
    CZMDataDimension m_eDimension = dtDINT;
    Children_t m_lChildren;
};

Q_DECLARE_METATYPE(ZMElementEventsModelItem*)

// The event and the action an entry of the events tab's context menu stands for.
using ZMElementEventsItemMenuParams_t = QPair<ZMEventID, ZMEventAction>;
Q_DECLARE_METATYPE(ZMElementEventsItemMenuParams_t)

// An entry of the events tab's context menu: the row's index and the position of the request,
// and the (event, action) pair as its data.
class ZMElementEventsItemMenuAction : public QAction
{
    Q_OBJECT

public:
    ZMElementEventsItemMenuAction(const QString& text, ZMEventID id, ZMEventAction action,
                                  QModelIndex& index, const QPoint& pos, QObject* parent);

    QModelIndex& Index() { return m_Index; }
    QPoint& Pos() { return m_Pos; }
    ZMElementEventsItemMenuParams_t Params() const;

private:
    QModelIndex m_Index;
    QPoint m_Pos;
};
