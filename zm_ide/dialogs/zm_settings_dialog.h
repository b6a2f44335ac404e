#pragma once

// The modal "Program settings" dialog: five categories on the left, the page of the selected one
// on the right. Every page edits the dialog's working copy of the options record; nothing reaches
// the program before "Apply" (the dialog stays open and emits onSettingsApply) or "Ready" (the
// dialog closes accepted). "Ready" and "Apply" are enabled only while the copy differs from the
// program's record. A number a page's field cannot take (a font size of 70, "1e3") keeps the
// value it had and is told below the page; the "Ready" or "Apply" whose click ended that edit
// does nothing, so the reason is seen before the dialog closes. The window rectangle is kept
// under "ZMSETTINGSD".
//
// Ownership: the caller owns the dialog (one exec()); the pages are its Qt children and stay so,
// hidden, when another category replaces them.
// Thread: GUI thread only.
// Errors: none.

#include "kit/zm_dialog.h"
#include "zm_ide/settings_program/zm_ide_program_settings.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLayout;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// What the dialog asks of every page.
class ISettingsDialogInterface
{
public:
    virtual ~ISettingsDialogInterface() = default;
    // From now on the page's controls write into the working copy.
    virtual void Init() = 0;
    virtual void OnUpdateTimer() = 0;
};

class ZMSettingsDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    // category: "COMMON", "EDITORSCREEN", "EDITORST", "EDITORFBD" or "MOUSE" (anything else
    // shows "COMMON"); caption may be null.
    ZMSettingsDialog(QWidget* parent, const QString& category, QWidget* caption);
    ~ZMSettingsDialog() override;

    QString GetCurrentCategory() const;
    // The working copy becomes the program's options record.
    void SaveSettings();

    zm_ide::ProgramSettings& WorkingCopy() { return m_Settings; }
    QWidget* CurrentPage() const { return m_pCurrentWidget; }
    QTreeWidget* CategoryTree() const { return m_ptwCategoryTree; }
    QPushButton* ReadyButton() const { return m_ppbReady; }
    QPushButton* ApplyButton() const { return m_ppbApply; }

signals:
    void onSettingsApply();

public slots:
    void on_pbApply_clicked();
    void on_pbReady_clicked();
    void on_pbCancel_clicked();
    void OnCategoryChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnUpdateTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm(QWidget* caption);
    void retranslate();
    void Init(const QString& category);
    void ShowSubordinateForm();
    void ClearAll(QLayout* layout);
    void SetUpdateTimer();
    void KillUpdateTimer();
    void watchNumbers(QWidget* page);
    bool refusalUnseen();

    zm_ide::ProgramSettings m_Settings;
    QTimer* m_pTimer = nullptr;
    ISettingsDialogInterface* m_pCurrentPage = nullptr;
    QWidget* m_pCurrentWidget = nullptr;
    QTreeWidget* m_ptwCategoryTree = nullptr;
    QVBoxLayout* m_pLayoutDataView = nullptr;
    QPushButton* m_ppbReady = nullptr;
    QPushButton* m_ppbCancel = nullptr;
    QPushButton* m_ppbApply = nullptr;
    // Why the number last typed into a page's field was not taken; hidden while nothing is.
    QLabel* m_plbRefusal = nullptr;
    bool m_bRefusalUnseen = false;
};
