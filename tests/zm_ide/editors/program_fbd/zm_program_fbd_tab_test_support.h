#pragma once

// What the tests of the FBD program tab share: the main tab view over a core with a program's tab
// open, the FBD tab it shows, and the closing of the view afterwards.

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QApplication>

#include <memory>

namespace zm_fbd_tab_test {

// The main tab view over core, of the given size, shown, with program's tab opened in it.
inline std::unique_ptr<ZMMainTabViewWidget> TabViewWith(ZMCore& core, ZMCoreBaseElement* program,
                                                        int width, int height)
{
    auto view = std::make_unique<ZMMainTabViewWidget>();
    view->SetCore(&core);
    view->resize(width, height);
    view->show();
    view->OnWantEditElement(program, nullptr);
    QApplication::processEvents();
    return view;
}

// The FBD tab of program in view (null when there is none).
inline ZMProgramFBDEditorWidget* FBDTabOf(ZMMainTabViewWidget* view, ZMCoreBaseElement* program)
{
    ZMEditorHolderWidget* holder = view->HolderOf(program);
    return holder ? qobject_cast<ZMProgramFBDEditorWidget*>(holder->GetEditor()) : nullptr;
}

// Closes view and deletes what its widgets left for later.
inline void CloseTabView(std::unique_ptr<ZMMainTabViewWidget>& view)
{
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace zm_fbd_tab_test
