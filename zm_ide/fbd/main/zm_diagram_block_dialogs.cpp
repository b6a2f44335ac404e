/*
 * Forwards each dialog request to one installed object held in a process-wide pointer; the object
 * is not owned, so it must stay alive until another or null replaces it.
 */
#include "zm_ide/fbd/main/zm_diagram_block_dialogs.h"

namespace zm_ide {

namespace {

const IZMDiagramBlockDialogs* g_pBlockDialogs = nullptr;

} // namespace

void SetDiagramBlockDialogs(const IZMDiagramBlockDialogs* dialogs)
{
    g_pBlockDialogs = dialogs;
}

bool HasDiagramBlockDialog(const QString& tag)
{
    return g_pBlockDialogs && g_pBlockDialogs->HasDialog(tag);
}

bool RunDiagramBlockDialog(const QString& tag, QWidget* parent, FireAlarmBlockData& data)
{
    return g_pBlockDialogs && g_pBlockDialogs->Run(tag, parent, data);
}

} // namespace zm_ide
