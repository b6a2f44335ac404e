#pragma once

// The editor tab of a texts library: a table of key and text of every text resource, edited in
// place (a line for the key, a text box with its own OK button for the text), with "Load from
// File" (a UTF-8 text file becomes a new text under a key made from the file's name), "New" (an
// empty text under "Key N") and "Delete" of the selected rows after a question. Every committed
// edit is stored at once, marks the project modified and refills the table.
//
// New keys: the word, a blank and the number after the last resource's key (when that key is a
// word, a blank and a number; else 1), raised until no resource has the key.
//
// Ownership: the table, its delegate and the actions belong to the editor; the library and the
// project are not owned.
// Thread: GUI thread only.
// Errors: a file that cannot be opened, or whose text is longer than a stored text may be, and an
// edit of a key or a text beyond its length are refused with a message box that says why (what
// the editor took, the project file keeps and the next open reads back whole); programming
// errors are assertions.

#include "zm_ide/editor_base/zm_abstract_editor.h"

#include <QStyledItemDelegate>
#include <QTextEdit>

class QAction;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class ZMResourcesTextsLibraryEditorWidgetTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit ZMResourcesTextsLibraryEditorWidgetTextEdit(QWidget* parent);
    QPushButton* OkButton() const { return m_pOK; }

signals:
    void onCommitAndClose();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* m_pOK;
};

class ZMResourcesTextsLibraryEditorWidgetDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ZMResourcesTextsLibraryEditorWidgetDelegate(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

public slots:
    void OnCommitAndClose();

private:
    mutable ZMResourcesTextsLibraryEditorWidgetTextEdit* m_pTextEdit = nullptr;
};

class ZMResourcesTextsLibraryEditorWidget : public ZMAbstractEditor
{
    Q_OBJECT

public:
    ZMResourcesTextsLibraryEditorWidget(ZMCoreBaseElement* element, QWidget* parent);
    ~ZMResourcesTextsLibraryEditorWidget() override;

    void SetCore(ZMCore* core) override;
    void ReleaseAll() override;
    void UpdateProperties() override {}
    void Repaint() override {}
    void Init(const QVariant&) override {}
    void Update(const QVariant&) override {}

    void UpdateElements();
    // The next free key for the word base (see above).
    QString NewKey(const QString& base) const;

    QTableWidget* Table() const { return m_pTable; }
    QAction* DeleteAction() const { return m_pDelete; }

public slots:
    void OnUpdateTimer() override;
    void OnOpen();
    void OnNew();
    void OnDelete();
    void OnSelectAll();
    void OnItemChanged(QTableWidgetItem* item);

private:
    // A new text resource below the library with key and text.
    void addText(const QString& key, const QString& text);
    // Tells why a cell's edit was not taken; the cell shows the stored value again.
    void refuseEdit(const QString& why);

    QTableWidget* m_pTable = nullptr;
    ZMResourcesTextsLibraryEditorWidgetDelegate* m_pDelegate = nullptr;
    QAction* m_pOpen = nullptr;
    QAction* m_pNew = nullptr;
    QAction* m_pDelete = nullptr;
};
