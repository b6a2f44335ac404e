#pragma once

// The panels round the editors as an editor's table sees them once it changed an element's
// children in place: the property sheet shows the element selected in the project tree again,
// and every tab shows its element's current name. The panels install theirs at start
// (zm_ide::InstallCoreServices); without them (an editor tested alone) nobody is told.
//
// Ownership: a plain pointer to an object of the panels' library, never deleted here.
// Thread: GUI thread only.
// Errors: none.

class IZMEditorPanels
{
public:
    virtual void ElementChangedInPlace() = 0;

protected:
    ~IZMEditorPanels() = default;
};

namespace zm_ide {

// null: none.
void SetEditorPanels(IZMEditorPanels* panels);
// The installed panels, or null.
IZMEditorPanels* EditorPanels();

} // namespace zm_ide
