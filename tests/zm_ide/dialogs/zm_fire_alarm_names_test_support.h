#pragma once

// The names the fire-alarm dialogs give the elements they make, written out here rather than
// read from the dialogs' own tables: projects keep these names, and the dialogs find the folder,
// the registers and the dictionaries of earlier panels by them, so a changed table must fail.
// Two letters are Cyrillic though they look Latin, as the projects already hold them: the first
// of the controllers folder and the A of the first Ethernet port.

#include <QString>
#include <QStringList>

namespace zm_fire_alarm_test {

inline QString ControllersFolder()
{
    return QStringLiteral("\u0421ontrollers");
}

// Appended to the panel's name, in the order the registers follow the two driver elements.
inline QStringList RegisterSuffixes()
{
    return {QStringLiteral(" Значение"),
            QStringLiteral(" Звук"),
            QStringLiteral(" Вскрытие корпуса"),
            QStringLiteral(" Контроль линия 1"),
            QStringLiteral(" Контроль линия 2"),
            QStringLiteral(" Контрольная РИП"),
            QStringLiteral(" Состояние Ethernet порт \u0410"),
            QStringLiteral(" Состояние Ethernet порт B"),
            QStringLiteral(" Основное питание 220В"),
            QStringLiteral(" Резервное питание 220В"),
            QStringLiteral(" Основное/Резервное Питание 24В")};
}

} // namespace zm_fire_alarm_test
