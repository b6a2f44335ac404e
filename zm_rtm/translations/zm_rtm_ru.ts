<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>MainWindow</name>
    <message>
        <source>The option %1 is given more than once; it is carried out once.</source>
        <translation>Повторный ввод параметра :%1</translation>
    </message>
    <message>
        <source>Nothing follows the option /project: give the project file after it.</source>
        <translation>После параметра :/project ничего не следует</translation>
    </message>
    <message>
        <source>The option %1 is not known, and what follows it is not carried out: the runtime takes a project file, /project followed by one, /full_screen, /run and /hide_menu.</source>
        <translation>Параметр :%1 не найден</translation>
    </message>
    <message>
        <source>The option /run has no project to start: give the project file, or /project followed by it.</source>
        <translation>Нет параметра :/project</translation>
    </message>
</context>
</TS>
