#pragma once

// The main window's sites: each holds one service of zm_ide/project_services/ and gives it what
// it needs of the window, and nothing else. Private to the main window's sources.
//
// Ownership: the window owns the sites, each site its service; a site refers to the window's
// widgets and never outlives them. Thread: GUI thread only.

#include "zm_ide/main_window/mainwindow.h"

#include "zm_ide/project_services/zm_preferences_flow.h"
#include "zm_ide/project_services/zm_project_commands.h"
#include "zm_ide/project_services/zm_window_layout.h"

// The project commands' site (mainwindow_project.cpp).
class MainWindow::Projects final : public IZMProjectCommandsSite
{
public:
    explicit Projects(MainWindow& window) : m_Window(window), m_Commands(*this) {}

    ZMProjectCommands& Commands() { return m_Commands; }

    QMessageBox::StandardButton Ask(WaitCursor& guard, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton,
                                    QMessageBox::StandardButton escapeButton,
                                    const ButtonTexts& buttonTexts) override;
    void Inform(const QString& text) override;
    void ReportOpenErrorLater(const QString& text) override;
    QString ChooseFileToOpen(const QString& folder, const QString& filter) override;
    QString ChooseFileToSaveAs(const QString& folder, const QString& filter) override;
    bool ChooseNewProject(QString& templateFile, QString& projectFile) override;
    void WatchLoading(ZMCore* core) override;
    void AttachProject(ZMCore* core) override;
    void ReleaseProject() override;
    void DetachProject() override;
    void SaveLayout() override;
    void RestoreLayout() override;
    void ShowTitle() override;
    void RefreshRecentListLater() override;
    void StopUpdates() override;

    // Whether a project's file is being read: the window then serves its timers and repaints
    // at each step of the progress, but closes only once the project is open.
    bool Opening() const { return bool(m_Answering); }

private:
    void stopAnswering();

    MainWindow& m_Window;
    ZMProjectCommands m_Commands;
    QMetaObject::Connection m_Answering;
    QMetaObject::Connection m_AnsweringWhileReading;
};

// The layout's site (mainwindow.cpp).
class MainWindow::Layout final : public IZMWindowLayoutSite
{
public:
    explicit Layout(MainWindow& window) : m_Window(window), m_Layout(*this) {}

    ZMWindowLayout& Memory() { return m_Layout; }

    QByteArray SaveDockState() const override;
    bool RestoreDockState(const QByteArray& state) override;
    QRect NormalGeometry() const override;
    void SetGeometry(const QRect& geometry) override;
    void SetSidePanelsVisible(bool visible) override;
    void SizeDocks(int width, int height) override;
    void SetPaletteOwner(ZMPalette palette, ZMCoreBaseElement* owner) override;
    bool IsPaletteShown(ZMPalette palette) const override;
    void SetPaletteVisible(ZMPalette palette, bool visible) override;
    void RaisePalette(ZMPalette palette) override;
    int PaletteHeight(ZMPalette palette) const override;
    void HoldPaletteHeight(ZMPalette palette, int height) override;

private:
    QDockWidget* dock(ZMPalette palette) const;

    MainWindow& m_Window;
    ZMWindowLayout m_Layout;
};

// The preferences flow's site (mainwindow_preferences.cpp).
class MainWindow::Preferences final : public IZMPreferencesSite
{
public:
    explicit Preferences(MainWindow& window) : m_Window(window), m_Flow(*this) {}

    ZMPreferencesFlow& Flow() { return m_Flow; }

    QMessageBox::StandardButton Ask(const zm_kit::MessageBoxRequest& request,
                                    WaitCursor& guard) override;
    void LeaveWithoutAsking() override;

private:
    MainWindow& m_Window;
    ZMPreferencesFlow m_Flow;
};
