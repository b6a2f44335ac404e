#include "zm_ide/editors/drivers/zm_driver_modbus_forms.h"

#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace zm_driver_forms {

QGroupBox* ModbusGeneralGroup(QWidget* page, ModbusKind kind)
{
    const bool tcp = kind == ModbusKind::TCP;
    QGroupBox* group = Group(page, "gbModbusGeneral");
    auto* grid = new QGridLayout(group);
    AddAbove(grid, Label(group, "lbDeviceID"), Line(group, "leDeviceID"), 0, 0);
    AddAbove(grid, Label(group, "lbName"), Line(group, "leName"), 0, 1);
    AddAbove(grid, Label(group, "lbPermutation"), Combo(group, "cbPermutation", 4), 0, 2);
    QComboBox* type = Combo(group, "cbModbusType", 2);
    type->setEnabled(false);
    AddAbove(grid, Label(group, "laModbusType"), type, 2, 0);
    AddAbove(grid, Label(group, "lbComment"), CommentRow(group), 2, 1);
    AddAbove(grid, Label(group, "lbPermutationOfFLOAT"), Combo(group, "cbPermutationOfFLOAT", 4), 2,
             2);
    if (tcp)
        AddAbove(grid, Label(group, "lbPollCycle"), Combo(group, "cbPollCycle", 6), 4, 0);
    AddAbove(grid, Label(group, "lbTimeout"), Combo(group, "cbTimeout", 12), 4, 2);
    grid->setColumnStretch(1, 1);
    return group;
}

std::vector<zm_driver_pages::FieldBinding> ModbusGeneralBindings(ModbusKind kind)
{
    using namespace zm_driver_pages;
    std::vector<FieldBinding> bindings{
        {"leDeviceID", "device_id", &kLineNumber},
        {"cbPermutation", "permutation", &kComboIndex},
        {"cbPermutationOfFLOAT", "permutation_float", &kComboIndex},
        {"cbTimeout", "timeout", &kComboIndex},
    };
    if (kind == ModbusKind::TCP)
        bindings.push_back({"cbPollCycle", "poll_cycle", &kComboIndex});
    return bindings;
}

void ApplyModbusGeneralTexts(QWidget* page, const char* context)
{
    const char* const orders =
        QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Direct byte order, direct word order\n"
                                                 "Direct byte order, reverse word order\n"
                                                 "Reverse byte order, reverse word order\n"
                                                 "Reverse byte order, direct word order");
    ApplyTexts(
        page, context,
        {{"gbModbusGeneral", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "General (Modbus)")},
         {"lbDeviceID", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Device ID:")},
         {"lbName", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Name:")},
         {"lbPermutation", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Permutation:")},
         {"cbPermutation", orders},
         {"laModbusType", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Modbus type:")},
         {"cbModbusType", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Modbus TCP\nModbus RTU")},
         {"lbComment", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Comment:")},
         {"lbPermutationOfFLOAT",
          QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Permutation of FLOAT:")},
         {"cbPermutationOfFLOAT", orders},
         {"lbTimeout", QT_TRANSLATE_NOOP("ZMDriverModbusForms", "Timeout:")},
         {"cbTimeout",
          QT_TRANSLATE_NOOP("ZMDriverModbusForms", "50 ms.\n100 ms.\n200 ms.\n400 ms.\n600 ms.\n"
                                                   "800 ms.\n1 sec.\n2 sec.\n5 sec.\n10 sec.\n"
                                                   "30 sec.\n60 sec.")}});
}

} // namespace zm_driver_forms
