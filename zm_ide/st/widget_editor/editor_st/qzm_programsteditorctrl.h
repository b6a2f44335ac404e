#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_editing.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_geometry.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_interfaces.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_keymap.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_parser.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_refresh.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_search.h"

#include <QCursor>
#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QContextMenuEvent;
class QKeyEvent;
class QScrollBar;
class QZMProgramSTEditorBeam;
class ZMST_Bookmarks;
class ZMST_CaretHistory;
class ZMST_DisplayStrings;
class ZMST_Section;
class ZMST_Sections;
class ZMST_SyntaxAttributes;
struct ZMSTTokenStyle;

enum ZMST_LineConvertDirection
{
    lcdVisibleToText = 0,
    lcdTextToVisible = 1,
};

// Go-to flags.
enum ZMST_GoToFlags : unsigned short
{
    gtKeepLine = 1,
    gtKeepColumn = 2,
    gtErrorMark = 4,
};

// The structured-text editing control: shows a program text with syntax colours and, left of
// it, the bookmark, line-number, change-mark and folding columns, all in its own back buffer.
// It owns everything of one edited text and keeps the input dispatch, the painting glue and the
// Qt wiring; the state and logic are in parts that need no widget, which it holds and answers
// as their text (line layout, edited lines, read-only marks, find scope): the caret and
// selection (ZMST_Selection) and the navigation keys' moves (ZMST_Navigation, ZMST_Words), the
// edit flow with the read-only guard and the undo history (ZMST_Editing, whose host the control
// is: folding and screen around each edit), find and replace (ZMST_Search), the key map
// (ZMST_KeyMap), the caret's jump history (ZMST_CaretHistory), the pixel geometry and scrolling
// (ZMST_EditorGeometry), the picture (ZMST_EditorPainter) and the background sections refresh
// (ZMST_SectionsRefresh). GUI thread, except RepaintSections(), which its sections thread calls.
// Operations named Safe hold the control lock m_Mutex (not recursive); Do forms take no lock.
// Lock order: m_PaintMutex before m_Mutex.
class QProgramSTEditorCtrl : public QFrame,
                             public IZMSTProgramEditor,
                             private ZMST_EditableLines,
                             private ZMST_SearchScope,
                             private ZMST_EditHost
{
    Q_OBJECT
public:
    explicit QProgramSTEditorCtrl(QWidget* parent = nullptr);
    ~QProgramSTEditorCtrl() override;

    // Areas and coordinates.
    QRect GetDrawRect(int row, ZMST_GetDrawRectType kind, int dLeft = 0, int dTop = 0,
                      int dRight = 0, int dBottom = 0) const
    {
        return Geometry().DrawRect(row, kind, dLeft, dTop, dRight, dBottom);
    }
    QRect GetFoldingAreaPlusMinusButtonRect(int row) const;

    void UpdateAll();
    // Takes the control lock (the sections refresh copies the styles under it): never call it
    // from inside a Safe operation.
    bool SetTokenStyle(ZMST_Token kind, ZMSTTokenStyle style);
    void SetItemEditorStyle(const QString& item, const QString& key, const QColor& value);
    void SetItemEditorStyle(const QString& item, const QString& key, bool value);
    void SetItemEditorStyle(const QString& item, const QString& key, int value);
    void SetItemEditorStyle(const QString& item, const QString& key, const QString& value);
    void DoSetFont(const QFont& font);
    void SafeSetFont(const QFont& font);
    void SetFont(const QFont& font) { SafeSetFont(font); }
    void ReleaseAll();

    // Text.
    void DoSetText(const QString& text, QList<int>& readOnly);
    void SafeSetText(const QString& text, QList<int>& readOnly);
    // Loads the text and gives the control the keyboard focus 100 ms later.
    void SetText(const QString& text, QList<int>& readOnly);
    QString GetText();
    void ClearStrings();
    bool IsLoaded() const { return m_bLoaded; }
    bool IsChanged() const { return m_bChanged; }

    // Caret and folding.
    QPoint GetCaretPos() const { return m_Selection.caret; }
    void ShowCaret(bool hideMouse);
    void HideCaret();
    void CollapseExpandSection(ZMST_Section* section);
    void SectionCollapsed(ZMST_Section* section);
    void SectionExpanded(ZMST_Section* section);
    void CollapseAll();
    void ExpandAll();
    void DoCollapseAll();
    void DoExpandAll();
    bool MakeCaretVisible(bool centre);

    // Selection.
    QPoint GetSelStart() const { return m_Selection.start; }
    QPoint GetSelEnd() const { return m_Selection.end; }
    bool IsSelEmpty() const { return m_Selection.IsEmpty(); }
    bool IsSelectedText() const { return !IsSelEmpty(); }
    QString GetSelText() const;
    QString GetSafeSelText();
    QString GetSelectedText() { return GetSafeSelText(); }
    void SafeSelectAll();
    void SelectAll();
    // Places the caret and the selection directly (the selection is ordered, the caret kept).
    void SafeSetSelection(QPoint start, QPoint end, QPoint caret);

    // Navigation keys.
    // Home, End, the arrows and the page keys, Ctrl and Shift as held with them.
    void DoSafeNavigate(ZMST_KeyCommand key, bool ctrl, bool shift);
    void DoSafeEscape();
    void SetOverwriteMode(bool on);
    void SetSafeOverwriteMode(bool on);
    bool IsOverwriteMode() const { return m_Editing.IsOverwrite(); }
    void DoSafeUndoCaretPos();
    void DoSafeRedoCaretPos();
    void SafeAddRemoveBookmark();
    void SafeGoToPrevBookmark();
    void SafeGoToNextBookmark();
    void SafeDeleteAllBookmarks();
    void AddBookmark(int line);
    void AddRemoveBookmark() { SafeAddRemoveBookmark(); }
    void GoToPrevBookmark() { SafeGoToPrevBookmark(); }
    void GoToNextBookmark() { SafeGoToNextBookmark(); }
    void DeleteAllBookmarks() { SafeDeleteAllBookmarks(); }
    bool IsBookmarks() const;
    int GetBookmarksCount() const;
    int GetBookmark(int index) const;

    // Editing: the edit flow's Edit under the control lock (kind: the key, 0 for commands).
    void SetSafeSelText(const QString& text, int kind);
    bool CanUndo() const { return m_Editing.CanUndo(); }
    bool CanRedo() const { return m_Editing.CanRedo(); }
    // The edit history and the caret's jump history.
    void ClearHistory();
    void SafeUndo();
    void SafeRedo();
    bool CanCopy() const { return IsSelectedText(); }
    bool CanCut() const { return IsSelectedText(); }
    bool CanPaste() const;
    bool CanDeleteSelected() const { return IsSelectedText(); }
    void DoCopy();
    void DoCut();
    void DoPaste();
    // After a key's or command's edit: an edit refused because it would have changed a
    // read-only line is said on the window's status bar, with what to do instead. The edit
    // changed nothing; what is said depends on what the key met.
    enum class EditOver
    {
        Caret,     // a bare caret
        Selection, // a selection
        CutCopied  // a selection that a cut has copied
    };
    EditOver KeyMeets() const { return IsSelEmpty() ? EditOver::Caret : EditOver::Selection; }
    void SayIfRefusedForReadOnly(EditOver over);
    void ShowRefusal(const QString& reason);
    void SafeCopy();
    void SafeCut();
    void SafePaste();
    // Line operations counting lines from 1. A read-only line put in, and a line removed by
    // force, are the program's own changes beside the undo history, whose steps keep their
    // places; the others are steps of the history as typing is.
    void InsertString(int line, const QString& text, bool readOnly);
    void SafeInsertString(int line, const QString& text, bool readOnly);
    void DeleteString(int line, bool force);
    void SafeDeleteString(int line, bool force);
    // Between the two, those line operations of the program's own are one step of the history
    // instead, which the engineer can undo and redo like their own; ownerStepReplayed tells of
    // each undo and redo of it by its mark (not 0).
    void BeginOwnerStep(int mark);
    void EndOwnerStep();
    // Why the program's own step of that mark cannot be taken back now; empty when it can. An
    // undo it refuses is said on the window's status bar and changes nothing.
    using OwnerUndoCheck = std::function<QString(int mark)>;
    void SetOwnerUndoCheck(OwnerUndoCheck check) { m_OwnerUndoCheck = std::move(check); }

    // Read-only lines, go-to, find and replace.
    int GetReadOnlyStringIndex(const QString& text, Qt::CaseSensitivity cs);
    QList<QString> GetReadOnlyStrings();
    QList<int> GetReadOnlyIndexes();
    QList<QString> GetReadOnlyVarNames();
    void ChangeProgramName(const QString& name) { SafeChangeProgramName(name); }
    void SafeChangeProgramName(const QString& name);
    // Rewrites the read-only line that reads `text` (in any letter case); false if there is none.
    bool ReplaceReadOnlyLine(const QString& text, const QString& replacement);
    // Makes the read-only line (counted from 1) a line of the engineer's own text, as it stands;
    // false if it is none.
    bool ReleaseReadOnlyLine(int line);
    bool GoTo(int line, int column, unsigned short flags) { return SafeGoTo(line, column, flags); }
    bool SafeGoTo(int line, int column, unsigned short flags);
    bool DoGoTo(int line, int column, unsigned short flags);
    void DoRewriteLine(int line, const QString& text);
    bool SafeOffsetCaretUp(int count);
    bool DoOffsetCaretUp(int count);
    int Find(const QString& text, unsigned short flags) { return SafeFind(text, flags, true); }
    int SafeFind(const QString& text, unsigned short flags, bool allowReadOnly);
    int DoFind(const QString& text, unsigned short flags, bool allowReadOnly);
    int FindAndBookmark(const QString& text, unsigned short flags)
    {
        return SafeFindAndBookmark(text, flags, true);
    }
    int SafeFindAndBookmark(const QString& text, unsigned short flags, bool allowReadOnly);
    int DoFindAndBookmark(const QString& text, unsigned short flags, bool allowReadOnly);
    int Replace(const QString& text, const QString& replacement, unsigned short flags);
    int ReplaceAndFindNext(const QString& text, const QString& replacement, unsigned short flags,
                           bool clearHistory);
    int ReplaceAll(const QString& text, const QString& replacement, unsigned short flags,
                   bool clearHistory);
    int ReplaceReadOnly(const QString& text, const QString& replacement, unsigned short flags,
                        bool clearHistory);
    int DoReplace(const QString& text, const QString& replacement, unsigned short flags, bool all,
                  bool allowReadOnly, bool findNext);
    bool SelectWord(QPoint point);
    // Selects the whole line at the point's row, its line break included (the text's last line
    // up to its end); extend runs the selection in whole lines from the anchor's line to it.
    void SelectLine(QPoint point, bool extend);
    // Whether the point lies in the change-mark column (or, with numbersToo, the line-number
    // column), each when shown.
    bool InLineColumns(const QPoint& point, bool numbersToo) const;
    // A left click at a control point of the text area.
    void SetCaretPos(QPoint point, bool ctrl, bool shift);
    QString GetSafeWordUnderCaretOrSelected();
    QString GetWordUnderCaretOrSelected() { return GetSafeWordUnderCaretOrSelected(); }
    // Opens the code-templates popup at the caret.
    void ShowCodeTemplates();
    // The code-templates file "codetemplates.st" in the given folder.
    void SetRootPath(const QString& folder);
    QString GetTemplatesPath() const { return m_CodeTemplatesPath; }
    void InsertTemplate(const QString& text);

    // Scroll bars, set by the owner right after construction and never owned.
    void UpdateScrollPosition(bool reset);
    void UpdateScrollStyle();
    QScrollBar* m_pHScrollBar = nullptr;
    QScrollBar* m_pVScrollBar = nullptr;

    // Background sections refresh. The text is parsed again once it has rested for the parse
    // pause after the last edit; tests shorten the pause (before the text is set) so that they
    // wait a fraction of it.
    static constexpr int kParsePauseMs = ZMST_SectionsRefresh::kDefaultPauseMs;
    void SetParsePause(int ms);
    void EnableSectionsThread();
    void CreateUpdateSectionsThread();
    void DestroyUpdateSectionsThread();
    bool IsNeedSectionsRepaint();
    bool IsSectionsThreadRunning() const { return m_pSectionsThread != nullptr; }

    ZMST_DisplayStrings* GetDisplayStrings() const { return m_pDisplayStrings; }
    ZMST_Sections* GetSections() const { return m_pSections; }

    IZMST_DisplayStrings* GetIZMDisplayStrings() override;
    ZMST_Sections* GetZMSections() override;
    IZMST_SyntaxAttributes* GetIZMSyntaxAttributes() override;
    int GetTabSize() override;
    // True when the step built new sections and queued them to the GUI thread, which installs
    // them only if no edit came in meanwhile.
    bool RepaintSections() override;

signals:
    void textUnloaded();
    void textLoaded();
    void textChanged();
    void caretPosChanged(QPoint caretPos);
    // After the undo (undone) or redo of a step of the program's own, the control lock free.
    void ownerStepReplayed(int mark, bool undone);
    void ctrlKeyPressed();

public slots:
    void OnVScrollSliderMoved(int value);
    void OnHScrollSliderMoved(int value);
    // Takes the control lock, like SetTokenStyle.
    void UpdateColorSchema();
    void BeginUpdate();
    void EndUpdate();
    void Repaint();
    void Repaint(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

public slots:
    void Undo();
    void Redo();
    void Copy();
    void Cut();
    void Paste();
    void DeleteSelected();

private:
    // The caret moves over the text model's lines and the sections' shown lines; an edit
    // keeps the sections and bookmarks in step with the lines it inserts and removes.
    int LineCount() const override;
    QString Line(int line) const override;
    int VisibleLineFrom(int line, int delta, bool clamp) const override;
    void SetLine(int line, const QString& text) override;
    void InsertLine(int index, int editedLine) override;
    void RemoveLine(int index) override;
    // A find reads the read-only marks and opens the folds that hide a hit.
    bool IsReadOnly(int line) const override;
    bool IsFolded(int line) const override;
    void Unfold(int line) override;

    // The control's size and the line-number column's width change without telling the
    // control: the geometry takes them anew at each use.
    const ZMST_EditorGeometry& Geometry() const;
    ZMST_Gutter Gutter() const;
    void InitCharsParams();
    int LineIndexConvert(int index, ZMST_LineConvertDirection direction) const;
    // A text place to the control's pixels (false when it is not on screen), and back.
    bool CaretPosToPoint(QPoint pos, QPoint& out) const;
    bool PointToCharPos(QPoint& point) const;
    // Paints the back buffer through the painter part.
    void DrawControl(QPainter* painter);
    void InstallRefresh(const std::shared_ptr<ZMST_RefreshResult>& result);
    bool LockControl();
    bool FoldingClick(const QPoint& point);
    // The edit flow's host: folding and screen around each edit.
    bool OpenFirstLine() override;
    bool MakeWayForEdit(QPoint caret, int kind) override;
    void BeginChange() override;
    void EndEdit() override;
    void EndReplay() override;
    void MarkReadOnly(int line) override;
    // A key bound to a shortcut of a surrounding widget belongs to that shortcut.
    bool IsSurroundingShortcut(const QKeyEvent* key) const;
    void Execute(ZMST_KeyCommand command, Qt::KeyboardModifiers modifiers);
    int SafeReplaceFramed(const QString& text, const QString& replacement, unsigned short flags,
                          bool all, bool allowReadOnly, bool findNext, bool clearHistory);
    void FrameBegin();
    void GoToBookmarkLine(int line);
    void CloseTemplates(QWidget* popup);
    void FrameEnd(bool makeVisible);

public:
    // Set while the code-templates popup is open: the input handlers then leave everything to
    // the frame.
    bool m_bPopupShown = false;

private:
    bool m_bNotPainted = true;
    QPixmap m_BackBuffer;
    QCursor m_DefaultCursor;
    QCursor m_Cursor;
    bool m_bMouseSelecting = false;
    ZMST_Bookmarks* m_pBookmarks = nullptr;
    std::unique_ptr<ZMST_CaretHistory> m_pCaretHistory;
    ZMST_SyntaxAttributes* m_pSyntaxAttributes = nullptr;
    ZMST_DisplayStrings* m_pDisplayStrings = nullptr;
    ZMST_Sections* m_pSections = nullptr;
    ZMST_KeyMap m_KeyMap;
    bool m_bFocused = false;
    int m_nErrorLine = -1;
    bool m_bChanged = false;
    int m_nUpdateCount = 0;
    mutable ZMST_EditorGeometry m_Geometry;
    ZMST_Selection m_Selection;
    ZMST_Search m_Search{m_Selection, *this, *this};
    ZMST_Editing m_Editing{m_Selection, *this, *this, *this};
    bool m_bLoaded = false;
    bool m_bOwnerStep = false;
    OwnerUndoCheck m_OwnerUndoCheck;
    ZMST_SectionsRefresh m_Refresh; // under m_Mutex, but for its stop flag
    CZMSTEditorSectionsThread* m_pSectionsThread = nullptr;
    QZMProgramSTEditorBeam* m_pBeam = nullptr;
    std::mutex m_Mutex;
    std::mutex m_PaintMutex;
    QString m_CodeTemplatesPath;
};
