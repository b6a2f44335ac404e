#pragma once

// The editor tabs of the users groups of a workstation: the default users group
// (ZMUsersDefaultGroupEditorWidget) and a standard users group (ZMUsersGroupEditorWidget). Both
// edit the group's name, comment and seven rights; the standard group also chooses the screens
// its users may open ("Access to screens"). Every edit is written at once into the element or its
// settings and committed structurally (tab name, property sheet, project views, modified).
//
// The rights that concern users (add, delete, edit) are shown but cannot be changed here. The
// screen list shows every screen below the project's screens folder in tree order and stores the
// ids of the checked ones in that order; while the tab is shown it is rebuilt when the number of
// the folder's direct children changes (checked every 200 ms).
//
// Ownership: the form belongs to the editor; element, settings and project are not owned.
// Thread: GUI thread only.
// Errors: no message; a wrong element kind or a missing project is a programming error.

#include "zm_ide/editors/elements/zm_element_form_editor.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class ZMLineEdit;
class ZMUsersGroupRights;

// What both group editors share: the general box and the seven rights.
class ZMUsersRightsEditorWidget : public ZMElementFormEditor
{
    Q_OBJECT

public:
    void UpdateProperties() override;
    void Repaint() override {}
    void Init(const QVariant&) override { UpdateProperties(); }
    void Update(const QVariant&) override {}

    // The rights' check boxes by object name ("cbStartRTM" ...), the name and comment fields.
    QCheckBox* RightBox(const QString& name) const;
    ZMLineEdit* NameField() const { return m_pName; }
    ZMLineEdit* CommentField() const { return m_pComment; }

public slots:
    void OnNameEditingFinished();
    void OnOpenCommentDialog();
    void OnRightToggled(bool checked);

protected:
    // suffix: "_5" or "_2" of the general controls; the names of the two rights boxes.
    ZMUsersRightsEditorWidget(ZMCoreBaseElement* element, ZMUsersGroupRights* rights,
                              const char* context, const char* suffix, const char* systemBox,
                              const char* usersBox, QWidget* parent);

    void changeEvent(QEvent* event) override;
    void retranslateUi();
    // The column the derived editor adds its own boxes to, below the rights.
    QWidget* Parameters() const { return m_pParameters; }
    QList<QWidget*> BaseControls() const;

private:
    void buildForm(const char* suffix, const char* systemBox, const char* usersBox);

    ZMUsersGroupRights* m_pRights;
    const char* m_pContext;
    ZMLineEdit* m_pName = nullptr;
    ZMLineEdit* m_pComment = nullptr;
    QGroupBox* m_pGeneral = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QLabel* m_pCommentLabel = nullptr;
    QToolButton* m_pCommentButton = nullptr;
    QWidget* m_pParameters = nullptr;
    QGroupBox* m_pSystem = nullptr;
    QGroupBox* m_pUsers = nullptr;
    QList<QCheckBox*> m_lRights;
};

class ZMUsersDefaultGroupEditorWidget : public ZMUsersRightsEditorWidget
{
    Q_OBJECT

public:
    ZMUsersDefaultGroupEditorWidget(ZMCoreBaseElement* element, QWidget* parent);
};

class ZMUsersGroupEditorWidget : public ZMUsersRightsEditorWidget
{
    Q_OBJECT

public:
    ZMUsersGroupEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void UpdateProperties() override;
    QListWidget* ScreensList() const { return m_pScreens; }

    // Appends one item per screen of element's subtree (the element first, then its children),
    // checked when the group may open it.
    void UpdateAccessScreens(ZMCoreBaseElement* element, QListWidget* list);

public slots:
    void on_lwAccessToScreens_itemClicked(QListWidgetItem* item);
    void on_lbSelectAll_linkActivated(const QString& link);
    void on_lbUnselectAll_linkActivated(const QString& link);

protected:
    void OnUpdateTimer() override;

private:
    void storeScreens();
    // Sets every item to state; true when one changed.
    bool checkAll(Qt::CheckState state);

    QListWidget* m_pScreens = nullptr;
    QLabel* m_pSelectAll = nullptr;
    QLabel* m_pUnselectAll = nullptr;
    int m_iScreensCount = -1;
};
