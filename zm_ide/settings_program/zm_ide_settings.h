#pragma once

// The development environment's program settings: where the program and its installed data files
// lie, the names of those files and the program's title. More settings (the user's choices, kept
// between sessions) join this class as they are needed; the getters below stay as they are.
//
// Ownership: a process-wide singleton; instance() creates it, releaseInstance() deletes it. It owns
// nothing but its texts.
// Thread: GUI thread only; no lock.
// Errors: none; nothing here touches a file.

#include <QColor>
#include <QString>

namespace zm_ide {

class Settings
{
public:
    // Created on the first call, with the running program's directory, and kept until
    // releaseInstance().
    static Settings* instance();
    static void releaseInstance();
    static bool isInstance();

    // The program directory, with "/" separators and a trailing "/".
    QString GetProgramDirPath() const { return m_sProgramDirPath; }
    // Moves the program directory (an installation elsewhere, tests); native separators and a
    // missing trailing "/" are accepted.
    void SetProgramDirPath(const QString& path);

    // The folder of the installed data files: the program directory followed by "Templates".
    QString GetTemplatesDirPath() const;
    QString GetProgramCategoriesFileName() const;
    QString GetProgramDimensionsFileName() const;
    QString GetProgramSystemDictionaryFileName() const;
    // The caption of the program's message boxes.
    QString GetProgramTitle() const;

    // The screen editor's grab dots ("Screen grabbers color:") and the line of its
    // multiple-selection frame ("Grabbers line color::"); both blue until set.
    QColor GetScreenGrabbersColor() const { return m_ScreenGrabbersColor; }
    void SetScreenGrabbersColor(const QColor& color) { m_ScreenGrabbersColor = color; }
    QColor GetGrabbersLineColor() const { return m_GrabbersLineColor; }
    void SetGrabbersLineColor(const QColor& color) { m_GrabbersLineColor = color; }

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

private:
    Settings();
    ~Settings() = default;

    static Settings* s_pInstance;
    QString m_sProgramDirPath;
    QColor m_ScreenGrabbersColor = Qt::blue;
    QColor m_GrabbersLineColor = Qt::blue;
};

} // namespace zm_ide
