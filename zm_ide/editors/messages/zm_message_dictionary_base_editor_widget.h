#pragma once

// The editor tab shared by the plain, bit and border-crossing message dictionaries: the General
// group and the table of the dictionary's rows, with undo and redo, moving rows up and down,
// copy and paste through the clipboard, visible columns, the right-click group edit of a column
// and the stored header layout. The editor works on its own copy of the rows, which the table
// model reads and writes, and copies it into the element's settings after every change. The
// plain dictionary also adds and removes rows and switches the number display of its values.
//
// Clipboard: the cell texts as the table shows them, row by row, separated by ","; the plain
// dictionary puts the row count in front and has a clipboard type of its own, the bit and
// border-crossing dictionaries share one, so their tables paste into each other. Texts are not
// quoted: a "," inside a message splits it.
//
// Ownership: the main tab view owns the widget; model, delegate and controls are its children.
// Thread: GUI thread only.
// Errors: what a user can cause is answered in message boxes or refused silently; broken
// preconditions end the program through ZM_ASSERT.

#include "core/settings/zm_message_dictionary_settings.h"
#include "zm_common/values/qzm_data.h"
#include "zm_ide/editors/messages/zm_message_base_editor_widget.h"

#include <QItemSelection>
#include <QStringList>

class MessageDictionaryTableView;
class QAction;
class QMenu;
class QStyledItemDelegate;
class QToolBar;
class QToolButton;
class ZMMessageDictionaryBaseModel;

// The MIME types of the dictionaries' clipboard texts.
extern const QString ZM_ADDITIONAL_CLIPBOARD_DATA_MESSAGE_DICTIONARYS;
extern const QString ZM_ADDITIONAL_CLIPBOARD_DATA_MESSAGE_DICTIONARY;

class ZMMessageDictionaryBaseEditorWidget : public ZMMessageBaseEditorWidget
{
    Q_OBJECT

public:
    ~ZMMessageDictionaryBaseEditorWidget() override;

    ZMCoreBaseElement* GetEditorElement() const override { return m_pDictionary; }
    void ReleaseAll() override;

    ZMMessageDictionaryBaseModel* Model() const { return m_pModel; }
    MessageDictionaryTableView* Table() const { return m_pTable; }
    QAction* Action(const QString& objectName) const;
    const QList<ZMDictionaryMessageItem>& Rows() const { return m_lRows; }

    void Copy();
    void Paste();
    bool CanPaste() const;
    void SetEncoding(CZMDataCoding coding);
    void SaveTreeViewHeaders();
    void RestoreTreeViewHeaders();

public slots:
    void OnUpdateTimer() override;
    void on_tbOpenDialog_clicked();
    void on_tbUp_clicked() { moveRows(-1); }
    void on_tbDown_clicked() { moveRows(1); }
    void OnDoRedoAction();
    void OnDoUndoAction();
    void OnAdditionalButtonClicked(bool);
    void onDataChanged();
    void hideCollumn(QStringList titles);
    void onSelectionChanged(const QItemSelection&, const QItemSelection&);
    void onTableRightClick(QList<QModelIndex> cells);

protected:
    struct Kind
    {
        bool rowsEditable; // Add Row, Remove Row and the number display
        bool countInClipboard;
        const QString* mimeType;
        bool headerRightClick; // the header's right click opens the group edit too
    };
    ZMMessageDictionaryBaseEditorWidget(ZMCoreBaseElement* element, const Kind& kind,
                                        const char* context, QWidget* parent);
    // Called by the derived constructor once the model exists.
    void setUp(ZMMessageDictionaryBaseModel* model, QStyledItemDelegate* delegate);
    void setDictionary(ZMCoreBaseElement* element) { m_pDictionary = element; }
    // The element's settings rows.
    virtual QList<ZMDictionaryMessageItem> settingsRows() const = 0;
    virtual void setSettingsRows(const QList<ZMDictionaryMessageItem>& rows) = 0;
    // Appends default rows to the settings (plain dictionary).
    virtual void addSettingsRows(int) {}
    QList<ZMDictionaryMessageItem>& rows() { return m_lRows; }
    QAction* addAction(QToolBar* bar, const char* objectName, const char* caption,
                       const char* icon);
    void announceChange();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildForm();
    void buildToolBar();
    void moveRows(int step);
    QString clipboardText() const;
    QStringList columnTitles() const;
    void collectChoices(const QModelIndex& cell, QList<QPair<QString, bool>>& choices,
                        bool* lineEdit, bool* drop) const;

    Kind m_Kind;
    ZMCoreBaseElement* m_pDictionary = nullptr;
    QList<ZMDictionaryMessageItem> m_lRows;
    ZMMessageDictionaryBaseModel* m_pModel = nullptr;
    MessageDictionaryTableView* m_pTable = nullptr;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
    QWidget* m_pToolBarHost = nullptr;
    QList<QAction*> m_lEncodingActions;
    QStringList m_lHiddenColumns;
    CZMDataCoding m_Encoding = zmdcDec;
    bool m_bReleased = false;
};
