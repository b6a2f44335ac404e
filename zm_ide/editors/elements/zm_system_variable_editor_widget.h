#pragma once

// The editor tabs of the variables of a project:
// - ZMChannelEditorWidget, ZMVariableEditorWidget and ZMDiagnosticsAndServiceEditorWidget: pages
//   with one fixed label that edit nothing;
// - ZMSystemVariableEditorWidget (system and date-and-time variables): name (unique among the
//   siblings), comment and the parameter the variable delivers, an index into the element's list;
// - ZMSystemMessageVariableEditorWidget: name, comment and the message dictionary it writes to,
//   by the dictionary's element id (-1 none). The list of dictionaries is built anew before it
//   opens and whenever the tab is shown; choosing one only marks the project modified.
//
// Ownership: forms belong to the editors; elements and the project are not owned.
// Thread: GUI thread only.
// Errors: the refusal of a name that a sibling bears; a wrong element kind is an assertion.

#include "zm_ide/editors/elements/zm_element_form_editor.h"

class QComboBox;
class QLabel;
class ZMComboBox1;
class ZMCoreSystemMessageVariableElement;
class ZMCoreSystemVariableElement;
class ZMLineEdit;

// The key of the channel page; no element kind of the project opens it yet.
inline constexpr char kChannelEditor[] = "ZMChannelEditorWidget";

// A page with one label at a fixed place.
class ZMLabelEditorWidget : public ZMAbstractEditor
{
    Q_OBJECT

public:
    void UpdateProperties() override {}
    void Repaint() override {}
    QLabel* Label() const { return m_pLabel; }

protected:
    ZMLabelEditorWidget(ZMCoreBaseElement* element, const char* objectName, const QString& text,
                        const QRect& geometry, QWidget* parent);

private:
    QLabel* m_pLabel;
};

class ZMChannelEditorWidget : public ZMLabelEditorWidget
{
    Q_OBJECT

public:
    ZMChannelEditorWidget(ZMCoreBaseElement* element, QWidget* parent);
};

class ZMVariableEditorWidget : public ZMLabelEditorWidget
{
    Q_OBJECT

public:
    ZMVariableEditorWidget(ZMCoreBaseElement* element, QWidget* parent);
};

class ZMDiagnosticsAndServiceEditorWidget : public ZMLabelEditorWidget
{
    Q_OBJECT

public:
    ZMDiagnosticsAndServiceEditorWidget(ZMCoreBaseElement* element, QWidget* parent);
};

// Name and comment in "General", one combo box in "Parameter".
class ZMSystemVariableEditorBase : public ZMElementFormEditor
{
    Q_OBJECT

public:
    void UpdateProperties() override;
    void Repaint() override {}
    void Init(const QVariant&) override { UpdateProperties(); }
    void Update(const QVariant&) override {}

    ZMLineEdit* NameField() const { return m_pName; }
    ZMLineEdit* CommentField() const { return m_pComment; }

public slots:
    void on_leName_editingFinished();
    void on_tbOpenCommentDialog_clicked();

protected:
    ZMSystemVariableEditorBase(ZMCoreBaseElement* element, const char* context, QWidget* parent);
    void changeEvent(QEvent* event) override;
    virtual void retranslateUi();
    // The "Parameter" box's row, which the derived editor fills; then it lists its controls.
    class QHBoxLayout* ParameterRow() const { return m_pParameterRow; }
    QWidget* ParameterBox() const;
    const char* m_pContext;

private:
    ZMLineEdit* m_pName = nullptr;
    ZMLineEdit* m_pComment = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QLabel* m_pCommentLabel = nullptr;
    class QGroupBox* m_pGeneral = nullptr;
    class QGroupBox* m_pParameter = nullptr;
    class QHBoxLayout* m_pParameterRow = nullptr;
};

class ZMSystemVariableEditorWidget : public ZMSystemVariableEditorBase
{
    Q_OBJECT

public:
    ZMSystemVariableEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    void UpdateProperties() override;
    QComboBox* ParameterList() const { return m_pParameter; }

public slots:
    void on_cbParameter_currentIndexChanged(int index);

private:
    ZMCoreSystemVariableElement* m_pElement;
    QComboBox* m_pParameter;
};

class ZMSystemMessageVariableEditorWidget : public ZMSystemVariableEditorBase
{
    Q_OBJECT

public:
    ZMSystemMessageVariableEditorWidget(ZMCoreBaseElement* element, QWidget* parent);

    ZMComboBox1* MessageLogBox() const { return m_pMessageLog; }

public slots:
    void OnAboutToShowMessageLogComboBoxs();
    void on_cbMessageLog_currentIndexChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void retranslateUi() override;

private:
    ZMCoreSystemMessageVariableElement* m_pElement;
    ZMComboBox1* m_pMessageLog;
    QLabel* m_pMessageLogLabel;
};
