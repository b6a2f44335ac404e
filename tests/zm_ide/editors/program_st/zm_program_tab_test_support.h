#pragma once

// What the tests of program tabs in the main tab view share: the pump station fixture opened in a
// core, a new ST program of its station, the main tab view over the core, the editor of an open
// tab, the variable dialog filled with keys, and the release of the core's process-wide
// registries afterwards.

#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_program_st_element.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QtTest>

namespace zm_program_tab_test {

// The program settings read from the program directory, with their defaults.
inline void UseProgramDir()
{
    zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
    zm_ide::Settings::instance()->m_ProgramSettings.SetDefault();
}

// A copy of the pump station fixture in folder, opened by core; false when it did not open.
inline bool OpenPumpStation(ZMCore* core, const QString& folder)
{
    return core->ZMOpen(zm_ide_test::fixtureCopy(folder, "pump_station"), false, nullptr);
}

// The element of that name among the first ids of the registry.
inline ZMCoreBaseElement* ElementNamed(const QString& name, long ids)
{
    ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
    for (long id = 0; id < ids; ++id)
        if (registry->Contains(id) && registry->Get(id)->GetName() == name)
            return registry->Get(id);
    return nullptr;
}

// A new ST program of the given name added to station.
inline ZMCoreProgramSTElement* NewProgramST(ZMCoreBaseElement* station, const QString& name)
{
    auto* element =
        static_cast<ZMCoreProgramSTElement*>(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            station, ZMElementType::Program_ST, -1, QString(), -1));
    station->Add(element);
    element->SetName(name);
    return element;
}

// The main tab view over core, of the given size, shown.
inline ZMMainTabViewWidget* ShownTabView(ZMCore* core, int width, int height)
{
    auto* view = new ZMMainTabViewWidget;
    view->SetCore(core);
    view->resize(width, height);
    view->show();
    return view;
}

// The editor of element's tab in view, as Editor (null when it is not one).
template <class Editor> Editor* EditorOf(ZMMainTabViewWidget* view, ZMCoreBaseElement* element)
{
    return qobject_cast<Editor*>(view->HolderOf(element)->GetEditor());
}

// A new ST program of the given name in station (kept in program), opened in its tab in view; the
// tab's ST editor (null when it holds none).
inline ZMProgramSTEditorWidget* OpenNewProgramST(ZMMainTabViewWidget* view,
                                                 ZMCoreBaseElement* station, const QString& name,
                                                 ZMCoreProgramSTElement** program)
{
    ZMCoreProgramSTElement* element = NewProgramST(station, name);
    *program = element;
    view->OnWantEditElement(element, nullptr);
    return EditorOf<ZMProgramSTEditorWidget>(view, element);
}

// Deletes what the closed widgets left for later, then core, and releases the registries.
inline void ReleaseCore(ZMCore* core)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete core;
    ZMCoreIDContainer::releaseInstance();
    ZMCoreIDEServices::releaseInstance();
}

// Fills the next variable dialog with keys as the engineer does (its name, and its initial value
// when one is given) and presses its OK button.
inline void FillNextVariableDialog(const QString& name, const QString& value = QString())
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, value] {
        auto* dialog = qobject_cast<ZMEditVariableDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        const auto retype = [dialog](const char* field, const QString& text) {
            auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(field));
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, text);
        };
        retype("leName", name);
        if (!value.isEmpty())
            retype("leInitialValue", value);
        dialog->on_pbOK_clicked();
    });
    timer->start();
}

} // namespace zm_program_tab_test
