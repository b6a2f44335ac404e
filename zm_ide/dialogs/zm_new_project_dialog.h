#pragma once

// The new-project dialog: the engineer picks a project template (a project file kept as
// "<name>.zmtemplate" in the templates folder), types the project's name and chooses its folder.
// On OK the dialog takes the path of the template file listed (whatever further dots and case of
// the extension its name has) and composes the new project file's path; when a file
// already stands at the new path it asks whether to replace it, but deletes nothing: the caller
// replaces that file only once the template has been copied, so a failed copy keeps it.
// The folder is made on OK when it does not exist yet (a new account has no documents folder,
// which the dialog proposes first).
//
// Ownership: owns its widgets.
// Thread: GUI thread only.
// Errors: empty entries, and a folder that cannot be made or written (with the system's reason),
// are refused with message boxes; the dialog stays open.

#include "kit/zm_dialog.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

class ZMNewProjectDialog : public QDialog, public ZMDialog
{
    Q_OBJECT

public:
    explicit ZMNewProjectDialog(QWidget* parent, QWidget* caption = nullptr);
    ~ZMNewProjectDialog() override = default;

    // Both empty unless the dialog was accepted.
    QString TemplateFilePath() const { return m_sTemplateFile; }
    QString ProjectFilePath() const { return m_sProjectFile; }

    // For the program's tests.
    QListWidget* Templates() const { return m_pTemplates; }
    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* LocationEdit() const { return m_pLocation; }
    QPushButton* OKButton() const { return m_pOK; }

private slots:
    void on_pbOK_clicked();
    void on_pbCancel_clicked();
    void on_pbSelect_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm(QWidget* caption);
    void buildEntryRows(QVBoxLayout* body);
    void buildButtons(QVBoxLayout* body);
    void retranslate();
    void fillTemplates();
    void refuse(const QString& text);

    QString m_sTemplateFile;
    QString m_sProjectFile;
    QLabel* m_pTemplateLabel = nullptr;
    QLabel* m_pNameLabel = nullptr;
    QLabel* m_pLocationLabel = nullptr;
    QListWidget* m_pTemplates = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pLocation = nullptr;
    QPushButton* m_pSelect = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
};
