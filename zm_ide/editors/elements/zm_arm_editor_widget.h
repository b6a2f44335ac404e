#pragma once

// The workstation's editor tab: one page "General" (ZMARMEditorTabGeneralWidget) with the
// element's name, comment and description, the runtime's cycle period, the users' password
// policy, the event-log file, the R5 server and the value archive. Every edit goes straight into
// the workstation's settings (ZMARMSettings) and marks the project modified when a setter reports
// a change; the name, comment and description also rename the tab and refresh the property sheet
// and the project tree (the page's onUpdateAll, carried out by the editor).
//
// The server's allow-list ("Allowed clients") is stored as typed; the export reports a list the
// server cannot read. The server port is stored only when its text is a port number; any other text
// (an empty field among them) keeps the stored port, so that clearing the field to type another
// port never leaves port 0 behind. The binding address is stored as typed unless a port other
// than the server's follows it, which the server refuses: that is not stored, and a line under
// the field says why the address as it stands would keep the server from starting. The archive
// password field masks what it shows.
//
// Ownership: the editor owns its page; both keep plain pointers to the element and the project.
// Thread: GUI thread only.
// Errors: no message; a missing element or project is a programming error (assertion).

#include "zm_ide/editor_base/zm_abstract_editor.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;
class ZMARMSettings;
class ZMCoreARMElement;

class ZMARMEditorTabGeneralWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMARMEditorTabGeneralWidget(QWidget* parent);
    ~ZMARMEditorTabGeneralWidget() override;

    void SetCore(ZMCore* core) { m_pZMCore = core; }
    void SetElement(ZMCoreARMElement* element) { m_pElement = element; }
    void Init(const QVariant&) { UpdateProperties(); }
    void Update(const QVariant&) {}
    void UpdateProperties();
    void UpdateAll() { emit onUpdateAll(); }
    void ReleaseAll();
    void BlockSignals(bool block);
    void SetTimer();
    void KillTimer();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void onUpdateAll();

public slots:
    void OnUpdateTimer();
    void OnReturnPressed();
    void on_leName_editingFinished();
    void on_cbRecalculationPeriod_currentIndexChanged(int index);
    void on_sbMessageLogMaxRecords_valueChanged(int value);
    void on_cbLoadOnStart_clicked();
    void on_leNameOfMessageLogFile_textChanged(const QString& text);
    void on_cbDisablePasswordSystem_clicked();
    void on_sbMinimumPasswordLength_valueChanged(int value);
    void on_sbMaximumTimeChangingPassword_valueChanged(int value);
    void on_sbMaximumInactiveTimeWithoutReAutorization_valueChanged(int value);
    void on_cbPasswordComplexity_clicked();
    void on_cbAuthorizationOnExit_clicked();
    void on_gbServer_clicked();
    void on_leListenPort_textChanged(const QString& text);
    void on_leBindingIP_textChanged(const QString& text);
    void on_leAllowedIPs_textChanged(const QString& text);
    void on_gbArchive_clicked();
    void on_leArchiveConnectionString_textChanged(const QString& text);
    void on_cbMaximumArchiveDuration_currentIndexChanged(int index);
    void on_cbMaximumArchiveSize_currentIndexChanged(int index);
    void on_leDatabaseName_textChanged(const QString& text);
    void on_leUsername_textChanged(const QString& text);
    void on_lePassword_textChanged(const QString& text);
    void on_leServer_textChanged(const QString& text);
    void on_lePort_textChanged(const QString& text);
    void on_tbOpenCommentDialog_clicked();
    void on_tbOpenDescriptionDialog_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Form;

    void buildForm();
    // The controls list (with the Return key of its line edits) and the tab order.
    void listControls();
    void buildGeneral(QWidget* content);
    void buildUsers(QWidget* content);
    void buildMessageLog(QWidget* content);
    void buildServer(QWidget* content);
    void buildArchive(QWidget* content);
    void fillLists();
    void setValidators();
    void retranslateUi();
    // Shows under the binding address why the server would refuse it, or nothing.
    void showBindingFault();
    // The value commit: marks the project modified when changed is true.
    static void stored(bool changed);
    ZMARMSettings& settings() const;

    Form* m_pUi;
    bool m_bRelease = false;
    ZMCore* m_pZMCore = nullptr;
    ZMCoreARMElement* m_pElement = nullptr;
    QList<QWidget*> m_lstWidgets;
    QString m_sComment;
    QString m_sDescription;
    QTimer* m_pTimer = nullptr;
};

class ZMARMEditorWidget : public ZMAbstractEditor
{
    Q_OBJECT

public:
    ZMARMEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void SetCore(ZMCore* core) override;
    ZMCoreBaseElement* GetEditorElement() const override;
    void UpdateProperties() override;
    void Repaint() override {}
    void Init(const QVariant& value) override;
    void Update(const QVariant&) override {}
    void ReleaseAll() override;

    ZMARMEditorTabGeneralWidget* GeneralTab() const { return m_pTab; }

public slots:
    void OnUpdateAll();

protected:
    void changeEvent(QEvent* event) override;

private:
    ZMCoreARMElement* m_pElement;
    QTabWidget* m_pTabs = nullptr;
    ZMARMEditorTabGeneralWidget* m_pTab = nullptr;
};
