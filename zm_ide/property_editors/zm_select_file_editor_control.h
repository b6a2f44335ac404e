#pragma once

// The value editor that picks one file of a folder from a drop-down list: the translated "none"
// first, then the folder's files matching the name filters (without regard to case), sorted by
// name without regard to case. The value is the file name alone, or the translated "None" when
// the first entry is chosen. A value naming a file the folder does not hold (removed, or another
// machine's sounds) is kept until the user chooses an entry, so opening the editor loses nothing.
//
// Ownership: a child of its Qt parent. Thread: GUI thread only. Errors: none; a folder that
// cannot be read lists the first entry only.

#include <QStringList>
#include <QWidget>

class ZMComboBox;

class ZMSelectFileEditorControl : public QWidget
{
    Q_OBJECT

public:
    explicit ZMSelectFileEditorControl(QWidget* parent = nullptr);
    ZMSelectFileEditorControl(const QString& folder, QWidget* parent);

    // Takes effect at the next setSearchDir.
    void setFilters(const QStringList& filters) { m_lFilters = filters; }
    void setSearchDir(const QString& folder);
    void SetValue(const QString& text);
    QString GetValue() const;
    ZMComboBox* GetComboBox() const { return m_pComboBox; }

signals:
    void onCommitAndClose();

private:
    void buildForm();
    void fill();

    ZMComboBox* m_pComboBox = nullptr;
    QString m_sFolder;
    QStringList m_lFilters;
    QString m_sUnlisted; // the value given that no entry names, until the user chooses
};
