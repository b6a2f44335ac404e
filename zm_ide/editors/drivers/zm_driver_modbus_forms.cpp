/*
 * Builds, binds and labels the group of general Modbus controls for the driver pages. A page calls
 * ModbusGeneralGroup first, then applies the texts and binds the fields, since both of these reach
 * the controls by object name. The same ModbusKind has to go to the group and to the bindings: it
 * decides in both whether the poll cycle takes part.
 */
#include "zm_ide/editors/drivers/zm_driver_modbus_forms.h"

#include "core/settings/zm_settings_field_table.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace zm_driver_forms {

QGroupBox* ModbusGeneralGroup(QWidget* page, ModbusKind kind, const zm_settings::FieldTable& rows)
{
    const bool tcp = kind == ModbusKind::TCP;
    QGroupBox* group = Group(page, "gbModbusGeneral");
    auto* grid = new QGridLayout(group);
    // Keys passed here must have a row in the given table; the row supplies the control and its
    // label. Grid rows advance by two, which leaves a line for the label and one for the control
    // beneath it.
    const auto rowAbove = [&](const char* key, int row, int column) {
        zm_driver_pages::AddRowAbove(grid, group, rows, key, row, column);
    };
    rowAbove("device_id", 0, 0);
    AddAbove(grid, Label(group, "lbName"), Line(group, "leName"), 0, 1);
    rowAbove("permutation", 0, 2);
    // The RTU page selects the item by the stored type's number, so item 0 has to stay TCP and
    // item 1 RTU.
    QComboBox* type = Combo(group, "cbModbusType", 2);
    type->setEnabled(false);
    AddAbove(grid, Label(group, "laModbusType"), type, 2, 0);
    AddAbove(grid, Label(group, "lbComment"), CommentRow(group), 2, 1);
    rowAbove("permutation_float", 2, 2);
    if (tcp)
        rowAbove("poll_cycle", 4, 0);
    rowAbove("timeout", 4, 2);
    grid->setColumnStretch(1, 1);
    return group;
}

std::vector<zm_driver_pages::FieldBinding> ModbusGeneralBindings(ModbusKind kind)
{
    std::vector<zm_driver_pages::FieldBinding> bindings{
        {"device_id"}, {"permutation"}, {"permutation_float"}, {"timeout"}};
    // Without this test an RTU page would bind a key whose control its group never built.
    if (kind == ModbusKind::TCP)
        bindings.push_back({"poll_cycle"});
    return bindings;
}

void ApplyModbusGeneralTexts(QWidget* page, const char* context)
{
    // One text serves both byte-order combos. Each line is one item, so a translation must keep
    // the four lines and their order.
    const char* const orders =
        QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Direct byte order, direct word order\n"
                                                 "Direct byte order, reverse word order\n"
                                                 "Reverse byte order, reverse word order\n"
                                                 "Reverse byte order, direct word order");
    ApplyTexts(
        page, context,
        {{"gbModbusGeneral", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "General (Modbus)")},
         {"lbName", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Name:")},
         {"cbPermutation", orders},
         {"laModbusType", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Modbus type:")},
         {"cbModbusType", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Modbus TCP\nModbus RTU")},
         {"lbComment", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Comment:")},
         {"cbPermutationOfFLOAT", orders},
         {"cbTimeout",
          QT_TRANSLATE_NOOP("ZMDriverModbusForms", "50 ms.\n100 ms.\n200 ms.\n400 ms.\n600 ms.\n"
                                                   "800 ms.\n1 sec.\n2 sec.\n5 sec.\n10 sec.\n"
                                                   "30 sec.\n60 sec.")}});
}

} // namespace zm_driver_forms
