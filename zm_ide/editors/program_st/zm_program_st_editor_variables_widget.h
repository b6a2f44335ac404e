#pragma once

// One of the two variables panels of the ST program tab: the program's variables of one
// direction, a row each, with Add, Edit, Delete, Create by Template and Delete connections (the
// shared panel, ZMProgramVariablesWidget). The panel changes nothing by itself: it sends a
// request to the tab, which changes the read-only declaration lines and calls the panel back
// (addVariable, editVariable, deleteVariables) within the signal; only then does the panel change
// the project tree.
//
// Ownership: the tab's form owns the panel; scene, view and rows are its Qt children; the
// program element and the project are borrowed.
// Thread: GUI thread only.
// Errors: none shown here; the tab and the dialogs report theirs.

#include "zm_ide/editors/program_variables/zm_program_variables_widget.h"

class ZMCoreProgramSTElement;
class ZMProgramSTEditorVariablesWidgetItem;
class ZMProgramSTVariableSettings;
using ZMCoreProgramSTElement_Variable = ZMCoreProgramVariableElement<ZMProgramSTVariableSettings>;
using ZMProgramSTEditorVariablesWidget_View = ZMProgramVariablesWidget_View;

class ZMProgramSTEditorVariablesWidget
    : public ZMProgramVariablesWidgetOf<ZMProgramSTVariableSettings>
{
    Q_OBJECT

public:
    explicit ZMProgramSTEditorVariablesWidget(QWidget* parent = nullptr);

    void setElement(ZMCoreProgramSTElement* element);

    // --- The tab's call-backs.
    // typed: the engineer's own line of the text the declaration was taken from, empty when the
    // panel wrote it.
    void addVariable(QString text, QString name, QString typed = QString());
    void editVariable(ZMCoreProgramSTElement_Variable* variable, QString text, QString name);
    void deleteVariables(QList<ZMCoreProgramSTElement_Variable*> variables);

    // The rows in scene order.
    QList<ZMProgramSTEditorVariablesWidgetItem*> Rows() const;

    // The data dimension of a declaration's type keyword (LREAL for an unknown one), and its
    // initial value; false when ":", ":=" or ";" is missing.
    static bool ParseDeclaration(const QString& text, CZMDataDimension& dimension,
                                 QString& initialValue);

signals:
    void onAddVariable(QString text);
    void onAddTemlateVariable(ZMProgramSTVariableSettings& settings);
    void onDeleteVariables(QList<ZMCoreProgramSTElement_Variable*> variables);
    void onEditVariable(ZMCoreProgramSTElement_Variable* variable, QString oldText,
                        QString newText);
    void onDeleteLink(ZMCoreProgramSTElement_Variable* variable, Zm::int32_t index);

public slots:
    void OnAdd() override;
    void OnCreateByTemplate() override;
    void OnDelete() override;
    void OnEdit() override;

protected:
    Row* createRow(const QString& name) override;
    void requestDeleteLink(ZMCoreBaseElement* variable, Zm::int32_t index) override;

private:
    ZMCoreProgramSTElement* m_pElement = nullptr;
};
