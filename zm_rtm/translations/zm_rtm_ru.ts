<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>MainWindow</name>
    <message>
        <source>the option %1 is given more than once; it is carried out once</source>
        <translation>параметр %1 задан больше одного раза; он выполняется один раз</translation>
    </message>
    <message>
        <source>give the project file after /project</source>
        <translation>укажите файл проекта после /project</translation>
    </message>
    <message>
        <source>%1 is no option, and what follows it is not carried out: the runtime takes /project followed by a project file, /full_screen, /run and /hide_menu</source>
        <translation>%1 — не параметр, и то, что следует за ним, не выполняется: среда исполнения принимает /project с файлом проекта после него, /full_screen, /run и /hide_menu</translation>
    </message>
    <message>
        <source>no project file is given after /project</source>
        <translation>файл проекта после /project не указан</translation>
    </message>
    <message>
        <source>the window is not switched to full screen</source>
        <translation>окно не переводится в полноэкранный режим</translation>
    </message>
    <message>
        <source>the project is not started</source>
        <translation>проект не запускается</translation>
    </message>
    <message>
        <source>the menu window is not hidden</source>
        <translation>окно меню не скрывается</translation>
    </message>
</context>
</TS>
