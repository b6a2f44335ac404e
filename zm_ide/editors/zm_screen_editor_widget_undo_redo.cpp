/*
 * Keeps screen edits as commands on two stacks, each command holding the data for both directions.
 * A new edit enters through addUndo, which empties the redo stack because the steps there were
 * recorded against a state the new edit has replaced. After that, undo and redo run the top
 * command of one stack and hand it over to the other, and the commands do their work through calls
 * on the screen element they point at.
 */
#include "zm_ide/editors/zm_screen_editor_widget_undo_redo.h"

#include "core/base/zm_core_change_container.h"

#include <utility>

void ZMScreenEditorWidgetUndoRedo::addUndo(ZMScreenEditorWidgetUndoRedoCommand* command)
{
    // Ownership is taken first, so the command is freed if the push throws. It must not be null,
    // since it is used on the next line.
    std::unique_ptr<ZMScreenEditorWidgetUndoRedoCommand> owned(command);
    owned->setContext(this);
    m_lUndo.push_back(std::move(owned));
    m_lRedo.clear();
}

bool ZMScreenEditorWidgetUndoRedo::undo()
{
    if (m_lUndo.empty())
        return false;
    std::unique_ptr<ZMScreenEditorWidgetUndoRedoCommand> command = std::move(m_lUndo.back());
    // The command is off this stack while it runs and joins the other one afterwards. With A and B
    // on the undo stack, undo runs B and leaves A here and B ready for redo.
    m_lUndo.pop_back();
    command->undo();
    m_lRedo.push_back(std::move(command));
    return true;
}

bool ZMScreenEditorWidgetUndoRedo::redo()
{
    if (m_lRedo.empty())
        return false;
    std::unique_ptr<ZMScreenEditorWidgetUndoRedoCommand> command = std::move(m_lRedo.back());
    m_lRedo.pop_back();
    command->redo();
    m_lUndo.push_back(std::move(command));
    return true;
}

void ZMScreenEditorWidgetUndoRedo::addScreenPropertiesUndo(
    ZMCoreScreenElement* screen, const boost::property_tree::ptree& before,
    const boost::property_tree::ptree& after)
{
    addUndo(new ZMUndoScreenProperties(screen, before, after));
}

void ZMScreenEditorWidgetUndoRedo::addScreenLinkConfigUndo(ZMCoreScreenElement* screen,
                                                           const QString& guid,
                                                           const QString& oldParams,
                                                           const QString& newParams)
{
    addUndo(new ZMUndoScreenItemLinkConfig1(screen, guid, oldParams, newParams));
}

// The trees are taken by value and moved in, so the command keeps its own copies and later changes
// to the caller's trees do not reach it.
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

void ZMUndoScreenItemLinkConfig1::apply(const QString& params)
{
    // The field is looked up by GUID at each replay rather than kept as a pointer. If it is not
    // found, or does not hold exactly one record, the step changes nothing, yet the command still
    // changes stacks.
    ZMLinkBase* field = m_pScreen->GetLink(m_sGUID);
    if (!field || field->GetLinkRecords().size() != 1)
        return;
    field->GetLinkRecords().first().params = params;
    // The text was written straight into the record, so the property display and the repaint are
    // requested here.
    m_pScreen->ShowProperties(QFlags<GetPropertiesFlag>());
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
}

ZMUndoScreenItemZPosition::ZMUndoScreenItemZPosition(ZMCoreScreenElement* screen, Moves moves)
    : m_pScreen(screen), m_lMoves(std::move(moves))
{
}

void ZMUndoScreenItemZPosition::undo()
{
    // Later moves count positions as the earlier ones left them, hence the reverse order with the
    // ends swapped. Moves 2 to 5 and 0 to 3 are undone as 3 to 0 with false, then 5 to 2 with
    // true. An empty list makes no call.
    for (int i = m_lMoves.size() - 1; i >= 0; --i) {
        Zm::int32_t from = m_lMoves.at(i).second;
        Zm::int32_t to = m_lMoves.at(i).first;
        m_pScreen->UndoItemZPosition(from, to, i == 0);
    }
}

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
