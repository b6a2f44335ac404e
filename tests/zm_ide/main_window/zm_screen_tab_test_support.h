#pragma once

// The fixture of the tests that work a screen in the development environment's real main
// window: a copy of the pump-station project in a folder of the test's own, a main window of the
// test's own with it open and the screen "Overview" in a tab, and the closing of that window
// without asking. A test class derives from it and adds its Q_OBJECT and slots.

#include "zm_ide/main_window/mainwindow.h"

#include "core/base/zm_core.h"
#include "kit/zm_wait_cursor.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_widget.h"

#include <QGraphicsView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace zm_ide_test {

class ScreenTabTest : public QObject
{
protected:
    // The screen the tests work on, as the project tree's rows lead to it.
    static QStringList screenPath() { return {"Objects", "Pump station", "Screens", "Overview"}; }

    // A fresh folder with the fixture's copy, and no settings of an earlier test.
    void makeProject()
    {
        m_Store.clear();
        m_pDir = std::make_unique<QTemporaryDir>();
        m_sProject = fixtureCopy(m_pDir->path(), "pump_station");
    }
    void dropProject()
    {
        closeWindow();
        m_pDir.reset();
        zm_ide::Settings::releaseInstance();
    }

    // A new main window (the one before closed) with the project open and the screen in a tab;
    // the screen's canvas: the shown view whose scene holds the screen's items. Null when the
    // project, the screen or the canvas is not there within boundMs.
    QGraphicsView* openScreen(int boundMs = 20000)
    {
        closeWindow();
        m_pWindow = std::make_unique<MainWindow>(nullptr);
        m_pWindow->resize(1400, 900);
        m_pWindow->show();
        if (!QTest::qWaitForWindowExposed(m_pWindow.get()))
            qWarning("the window was not exposed");
        WaitCursor guard;
        if (!m_pWindow->DoProjectOpen(m_sProject, guard, false))
            return nullptr;
        m_pTree = m_pWindow->ProjectsTree()->TreeWidgets().value(0);
        m_pScreen = m_pTree->Model()->Get(rowAt(m_pTree->Model(), screenPath()));
        if (!m_pScreen)
            return nullptr;
        m_pWindow->TabView()->OnWantEditElement(m_pScreen, nullptr);
        ZMEditorHolderWidget* holder = m_pWindow->TabView()->HolderOf(m_pScreen);
        QGraphicsView* canvas = nullptr;
        const bool found = QTest::qWaitFor(
            [&] {
                for (QGraphicsView* shown : holder->findChildren<QGraphicsView*>())
                    if (shown->isVisible() && shown->scene() && !shown->scene()->items().isEmpty())
                        canvas = shown;
                return canvas != nullptr;
            },
            boundMs);
        return found ? canvas : nullptr;
    }

    // Closes the window without asking about changes.
    void closeWindow()
    {
        if (m_pWindow && m_pWindow->Core())
            m_pWindow->Core()->SetModified(false);
        if (m_pWindow)
            m_pWindow->DoExit(false);
        m_pWindow.reset();
    }

    SettingsStore m_Store;
    std::unique_ptr<QTemporaryDir> m_pDir;
    QString m_sProject;
    std::unique_ptr<MainWindow> m_pWindow;
    ZMProjectsTreeWidget* m_pTree = nullptr;
    ZMCoreBaseElement* m_pScreen = nullptr;
};

} // namespace zm_ide_test
