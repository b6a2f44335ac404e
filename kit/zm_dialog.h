#pragma once

// Mix-in of a dialog that reopens where and as large as the user last left it. The dialog keeps
// its rectangle in the program's settings store under a short key of its own; without a stored
// rectangle it opens centred on the screen under the mouse cursor.
//
// The mix-in belongs to both programs, so it cannot know either program's settings object: the
// program names its settings store (organisation and application) once at start with
// SetSettingsStore, and Load()/Save() open that store for the duration of the call.
//
// Ownership: the dialog widget is the object that also inherits ZMDialog; it is not owned.
// Thread: GUI thread only.

#include <QString>

class QBoxLayout;
class QDialog;

class QRect;
class QWidget;

class ZMDialog
{
public:
    // Keeps the dialog and the key and removes the context-help button from the title bar.
    ZMDialog(QWidget* dialog, const QString& key);

    // Places the dialog: the stored rectangle, or the centred default. Called at the end of the
    // dialog's construction.
    virtual void Load();
    // Stores the dialog's geometry under the key.
    virtual void Save();

    static void SetSettingsStore(const QString& organization, const QString& application);
    static QString SettingsOrganization();
    static QString SettingsApplication();

    // The dialog's rectangle moved so that its centre is the centre of the given screen area
    // (right and bottom inclusive), the divisions truncated toward zero.
    static QRect CenteredRect(const QRect& dialog, const QRect& screen);

    // Puts a custom caption widget (null: the window keeps its own title bar) at the top of
    // layout and makes the dialog frameless; a caption that signals do_quit() rejects it.
    static void AttachCaption(QDialog* dialog, QBoxLayout* layout, QWidget* caption);

protected:
    // Not virtual: a dialog is never deleted through its mix-in.
    ~ZMDialog() = default;

private:
    QWidget* m_pDialog;
    QString m_sKey;
};
