#pragma once

// What the tests of an ST program's tab share: the pump station open in a core, the main tab
// view over it (in a main window where a test reads the status bar), the program opened in its
// tab, and keys typed into its text as the engineer types them.

#include "core/base/zm_core.h"
#include "core/elements/zm_core_program_st_element.h"
#include "tests/zm_ide/editors/program_st/zm_program_tab_test_support.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editors_registration.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"
#include "zm_ide/st/widget_editor/zm_st_editor_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include <QMainWindow>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace zm_program_tab_test {

class STTabTest : public QObject
{
protected:
    // The pump station opened in a new core, with the ST editors registered; false when it did
    // not open (the core's last error says why).
    bool openPumpStation()
    {
        m_pCore = new ZMCore;
        const bool opened = OpenPumpStation(m_pCore, m_Dir.path());
        zm_ide::RegisterProgramSTEditors();
        return opened;
    }
    // A new ST program of the pump station, opened in its tab, the focus in its text.
    ZMProgramSTEditorWidget* open(const QString& name)
    {
        ZMProgramSTEditorWidget* editor =
            OpenNewProgramST(m_pView, ElementNamed("Pump station", 400), name, &m_pProgram);
        if (editor) {
            m_pCtrl = editor->SourceEditor()->GetEditor();
            m_pCtrl->setFocus(Qt::OtherFocusReason);
        }
        return editor;
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_pCtrl, key, modifiers);
    }
    // Types lines, each ended with Return.
    void typeLines(const QStringList& lines)
    {
        for (const QString& line : lines) {
            QTest::keyClicks(m_pCtrl, line);
            key(Qt::Key_Return);
        }
    }
    // The caret to the start of the empty body line just above "end_program".
    void toBody()
    {
        key(Qt::Key_End, Qt::ControlModifier);
        key(Qt::Key_Up);
        key(Qt::Key_Home);
    }
    QString text() const { return m_pCtrl->GetText(); }

    zm_ide_test::SettingsStore m_Store;
    QTemporaryDir m_Dir;
    ZMCore* m_pCore = nullptr;
    ZMMainTabViewWidget* m_pView = nullptr;
    ZMCoreProgramSTElement* m_pProgram = nullptr;
    QProgramSTEditorCtrl* m_pCtrl = nullptr;
    // A main window around the tab view, for the tests that read its status bar; it owns the
    // view then.
    QMainWindow* m_pHost = nullptr;
};

} // namespace zm_program_tab_test
