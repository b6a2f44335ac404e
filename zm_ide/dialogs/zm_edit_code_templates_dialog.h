#pragma once

// The code-template dialogs: the list of the installation's code templates with the code of the
// selected one, and the small dialog that asks for a template's shortcut name and description.
// The templates file "codetemplates.st" in the templates folder is read when the list opens and
// written on OK after a change; a file that could not be read is kept aside before it is
// replaced.
//
// Ownership: the caller owns each dialog (one exec()); the forms' widgets are their children.
// Thread: GUI thread only.
// Errors: a file that cannot be read gives an empty list; when OK cannot write the file, a
// message box says why and the dialog stays open with the templates as edited.

#include "kit/zm_dialog.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QTimer;
class QGroupBox;

// One code template as the file stores it.
struct ZMCodeTemplate
{
    QString name;
    QString description;
    QString code;
};

namespace zm_ide {
// The templates file in a folder: "/" added unless the folder ends in a separator, every
// backslash turned into "/".
QString CodeTemplatesFilePath(const QString& folder);
// Reads the templates; false when the file exists but is not a templates document.
bool ReadCodeTemplates(const QString& path, QList<ZMCodeTemplate>& templates);
// Writes the templates, replacing the file only once the whole document is written; false with
// why set (when given) to the reason otherwise.
bool WriteCodeTemplates(const QString& path, const QList<ZMCodeTemplate>& templates,
                        QString* why = nullptr);
} // namespace zm_ide

enum ZMEditCodeDescriptionDialogStatus : int
{
    ecdsAdd = 0,
    ecdsEdit = 1,
};

class ZMEditCodeDescriptionDialog : public QDialog, public ZMDialog
{
    Q_OBJECT
public:
    ZMEditCodeDescriptionDialog(ZMEditCodeDescriptionDialogStatus status, QString name,
                                QString description, QWidget* parent);
    ~ZMEditCodeDescriptionDialog() override;

    QString GetName() const { return m_Name; }
    QString GetDescription() const { return m_Description; }
    QLineEdit* NameEdit() const { return m_pleShortcutName; }
    QPushButton* OkButton() const { return m_ppbOK; }

    void SetTimer();
    void KillTimer();

public slots:
    void OnUpdateTimer();
    void on_pbOK_clicked();
    void on_pbCancel_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QTimer* m_pTimer = nullptr;
    ZMEditCodeDescriptionDialogStatus m_Status;
    QString m_Name;
    QString m_Description;
    QLabel* m_plbShortcutName = nullptr;
    QLineEdit* m_pleShortcutName = nullptr;
    QLabel* m_plbDescription = nullptr;
    QLineEdit* m_pleDescription = nullptr;
    QPushButton* m_ppbOK = nullptr;
    QPushButton* m_ppbCancel = nullptr;
};

class ZMEditCodeTemplatesDialog : public QDialog, public ZMDialog
{
    Q_OBJECT
public:
    // The templates folder defaults to the program settings' one.
    explicit ZMEditCodeTemplatesDialog(QWidget* parent, const QString& folder = QString());
    ~ZMEditCodeTemplatesDialog() override;

    void LoadTemplates();
    // Writes the table to the file; false with why set (when given) to the reason otherwise.
    bool SaveTemplates(QString* why = nullptr);
    void SetTimer();
    void KillTimer();

    QString GetPath() const { return m_Path; }
    bool IsModified() const { return m_bModified; }
    QTableWidget* Table() const { return m_ptwDescription; }
    QTextEdit* CodeEdit() const { return m_pteCode; }
    QPushButton* OkButton() const { return m_ppbOK; }
    // Appends a template as the Add button does after its dialog was accepted.
    void AddTemplate(const QString& name, const QString& description);

public slots:
    void OnUpdateTimer();
    void ItemSelectionChanged();
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void on_pbAdd_clicked();
    void on_pbEdit_clicked();
    void on_pbDelete_clicked();
    void on_teCode_textChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void retranslate();
    int SelectedRow() const;
    void refuseClose(const QString& why);

    // Where the templates are written, and read from until then (the program's file while the
    // user's own copy is not made).
    QString m_Path;
    QString m_ReadPath;
    QTimer* m_pTimer = nullptr;
    bool m_bModified = false;
    // Set when the file exists but could not be read: it is kept aside before a save.
    bool m_bUnreadable = false;
    QGroupBox* m_pgbTemplates = nullptr;
    QTableWidget* m_ptwDescription = nullptr;
    QPushButton* m_ppbAdd = nullptr;
    QPushButton* m_ppbEdit = nullptr;
    QPushButton* m_ppbDelete = nullptr;
    QGroupBox* m_pgbCode = nullptr;
    QTextEdit* m_pteCode = nullptr;
    QPushButton* m_ppbOK = nullptr;
    QPushButton* m_ppbCancel = nullptr;
};
