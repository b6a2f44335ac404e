#pragma once

// The ST source editor as the rest of the development environment sees it: one editor control
// with its two scroll bars and a status bar. It forwards its host's requests to the control,
// applies colour schemas and the user's editor settings to the process-wide editor parameters,
// and passes the control's caret and text changes on as its own signals (text changes from the
// event loop, after the edit has finished).
//
// Ownership: the control, the scroll bars and the status bar are its Qt children.
// Thread: GUI thread only.
// Errors: malformed schema lines and unknown schema names are ignored.

#include <QFont>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QScrollBar;
class QProgramSTEditorCtrl;

class ZMSTEditorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZMSTEditorWidget(QWidget* parent = nullptr);
    ~ZMSTEditorWidget() override;

    QProgramSTEditorCtrl* GetEditor() const { return m_pEditor; }

    void SetEditorText(const QString& text, QList<int> readOnly);
    QString GetEditorText();
    QList<int> GetReadOnlyIndexes();
    QList<QString> GetReadOnlyStrings();
    QList<QString> GetReadOnlyVarNames();
    int GetReadOnlyStringIndex(const QString& text, Qt::CaseSensitivity cs);
    bool IsEditorTextLoaded() const;
    bool IsEditorTextModified() const;
    bool DoGoTo(int line, int column, unsigned short flags);
    int DoFind(const QString& text, unsigned short flags);
    int DoFindAndBookmark(const QString& text, unsigned short flags);
    int DoReplace(const QString& text, const QString& replacement, unsigned short flags);
    int DoReplaceAll(const QString& text, const QString& replacement, unsigned short flags,
                     bool clearHistory);
    int DoReplaceAndFindNext(const QString& text, const QString& replacement, unsigned short flags,
                             bool clearHistory);
    bool ReplaceReadOnlyLine(const QString& text, const QString& replacement);
    bool ReleaseReadOnlyLine(int line);
    int DoReplaceReadOnly(const QString& text, const QString& replacement, unsigned short flags,
                          bool clearHistory);
    void DoChangeProgramName(const QString& name);
    void DoCollapseAll();
    void DoExpandAll();
    bool IsBookmarks() const;
    void DoAddRemoveBookmark();
    void DoGoToPrevBookmark();
    void DoGoToNextBookmark();
    void DoDeleteAllBookmarks();
    void ReleaseAll();
    QString GetSelectedText();
    QString GetWordUnderCaretOrSelected();
    bool CanEditorUndo() const;
    bool CanEditorRedo() const;
    bool CanEditorCopy() const;
    bool CanEditorCut() const;
    bool CanEditorPaste() const;
    bool CanEditorDeleteSelected() const;
    void InsertString(int line, const QString& text, bool readOnly);
    void DeleteString(int line, bool force);
    // The program's own line operations between the two are one step of the undo history;
    // OnEditorOwnerStepReplayed tells of its undo and redo by the mark.
    void BeginOwnerStep(int mark);
    void EndOwnerStep();
    // Why the undo of the step of that mark cannot go ahead now; empty when it can.
    void SetOwnerUndoCheck(std::function<QString(int mark)> check);
    void BeginUpdate();
    void EndUpdate();
    void SetEditorFont(QFont& font);
    void SetEditorRootPath(const QString& folder);

    void ProgramSTShowCodeFoldingArea(bool show);
    void ProgramSTShowCodeBookmarksArea(bool show);
    void ProgramSTShowCodeChangeMarkArea(bool show);
    void ProgramSTShowCodeLineNumberArea(bool show);
    void ProgramSTShowWhitespaceCharacters(bool show);
    void SetVerticalWheelCount(int count);
    void SetHorizontalWheelCount(int count);
    QFont GetEditorFont() const;
    QList<QString> GetEditorSchemasList() const;
    QString GetEditorCurrentSchema() const;
    void SetEditorCurrentSchema(const QString& name);
    void SetEditorStyle(const QString& text);
    void setItemEditorStyle(QString line);
    void setItemEditorStyle(QString item, QString key, QString value);

    void SetTextToStatus(const QString& text);
    void updateEditorPanels();
    void updateEditorStatusBar();
    QString GetStatusText() const;
    QString GetCaretText() const;
    QFrame* GetStatusBar() const { return m_pStatusBar; }
    QLabel* GetCaretLabel() const { return m_plbCaretPos; }

signals:
    void OnEditorCaretPosChanged(QPoint caretPos);
    void OnEditorTextChanged();
    // Right after the step's undo (undone) or redo, from within the key or command.
    void OnEditorOwnerStepReplayed(int mark, bool undone);

public slots:
    void DoEditorPaste();
    void DoEditorCopy();
    void DoEditorCut();
    void DoEditorUndo();
    void DoEditorRedo();
    void DoDeleteSelected();

private slots:
    void onCaretPosChanged(QPoint caretPos);
    void onEditorTextChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void SetShow(const char* key, bool value);
    void SetSize(const char* key, int value);

    QProgramSTEditorCtrl* m_pEditor = nullptr;
    QScrollBar* m_pVScrollBar = nullptr;
    QScrollBar* m_pHScrollBar = nullptr;
    QFrame* m_pStatusBar = nullptr;
    QLabel* m_plbStatusMessage = nullptr;
    QLabel* m_plbCaretPos = nullptr;
};
