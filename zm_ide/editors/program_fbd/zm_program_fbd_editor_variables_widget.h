#pragma once

// One of the two variables panels of the FBD program tab: the program's input or output
// variables, a row each, with Add, Edit, Delete, Create by Template and Delete connections (the
// shared panel, ZMProgramVariablesWidget). The variable dialog's answer is a record text (a
// "record" element with the name, data type, direction and initial value). The panel changes
// nothing by itself on a request: the tab checks the name against all variables of the program
// and calls the panel back (addVariable, editVariable, deleteVariables) within the signal. An
// edit tells the tab a changed name and changed parameters, so that the diagram's registers
// follow. The panel keeps no undo history.
//
// The panel also answers the diagram's questions about the program's variables (names of a
// direction, data type and initial value by name).
//
// Ownership: the tab owns the panel; scene, view and rows are its Qt children; the program
// element and the project are borrowed.
// Thread: GUI thread only.
// Errors: none shown here; the tab and the dialogs report theirs. A record text without a
// "record" element changes nothing.

#include "zm_ide/editors/program_variables/zm_program_variables_widget.h"
#include "zm_ide/fbd/main/zm_diagram_main_widget.h"

#include <tuple>

class ZMCoreProgramFBDElement;
class ZMProgramFBDEditorVariablesWidgetItem;
class ZMProgramFBDVariableSettings;
using ZMCoreProgramFBDElement_Variable = ZMCoreProgramVariableElement<ZMProgramFBDVariableSettings>;
using ZMProgramFBDEditorVariablesWidget_View = ZMProgramVariablesWidget_View;
// The data type, direction and initial value of a variable.
using variableParamsChanged_t = std::tuple<CZMDataDimension, CZMDirection, QString>;
Q_DECLARE_METATYPE(variableParamsChanged_t)

class ZMProgramFBDEditorVariablesWidget
    : public ZMProgramVariablesWidgetOf<ZMProgramFBDVariableSettings>,
      public IZMProgramFBDEditorVariablesWidgetInterface
{
    Q_OBJECT

public:
    explicit ZMProgramFBDEditorVariablesWidget(QWidget* parent = nullptr);

    void setElement(ZMCoreProgramFBDElement* element);

    // --- The tab's call-backs.
    void addVariable(QString record);
    // A copy of "Create by Template": its variable name, direction, data type and initial value.
    void addVariable(ZMProgramFBDVariableSettings& settings);
    // Inserts the variable one past the last FBD variable of the program (at 0 without one).
    void addVariable(ZMCoreBaseElement* element);
    void editVariable(ZMCoreProgramFBDElement_Variable* variable, QString record);
    void deleteVariables(QList<ZMCoreProgramFBDElement_Variable*> variables);

    // The rows in scene order.
    QList<ZMProgramFBDEditorVariablesWidgetItem*> Rows() const;
    // Rebuilds the rows, keeping the selection and the scroll positions.
    using ZMProgramVariablesWidget::Resize;

    // --- The diagram's questions (any direction's variables, whichever panel is asked).
    QStringList GetVariablesNames(CZMDirection direction) override;
    CZMDataDimension GetVariableDimension(const QString& name) override;
    QString GetVariableInitialValue(const QString& name) override;

signals:
    void onAddVariable(QString record);
    void onAddTemlateVariable(ZMProgramFBDVariableSettings& settings);
    void onDeleteVariables(QList<ZMCoreProgramFBDElement_Variable*> variables);
    void onEditVariable(ZMCoreProgramFBDElement_Variable* variable, QString record);
    void onVariableNameChanged(QString oldName, QString newName);
    void onVariableParamsChanged(QString name, variableParamsChanged_t params);
    void onDeleteLink(ZMCoreProgramFBDElement_Variable* variable, Zm::int32_t index);

public slots:
    void OnAdd() override;
    void OnCreateByTemplate() override;
    void OnDelete() override;
    void OnEdit() override;

protected:
    Row* createRow(const QString& name) override;
    void requestDeleteLink(ZMCoreBaseElement* variable, Zm::int32_t index) override;

private:
    // A new FBD variable element with these values, not yet in the program.
    ZMCoreProgramFBDElement_Variable* newVariable(const QString& name, CZMDirection direction,
                                                  CZMDataDimension dimension,
                                                  const QString& initialValue);

    ZMCoreProgramFBDElement* m_pElement = nullptr;
};
