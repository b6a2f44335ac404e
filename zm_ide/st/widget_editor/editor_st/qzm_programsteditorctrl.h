#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_interfaces.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_parser.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_refresh.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_textbuffer.h"

#include <QCursor>
#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class QContextMenuEvent;
class QKeyEvent;
class QScrollBar;
class QZMProgramSTEditorBeam;
class ZMST_Bookmarks;
class ZMST_CaretPosList;
class ZMST_DisplayStrings;
class ZMST_Section;
class ZMST_Sections;
class ZMST_SyntaxAttributes;
struct ZMSTTokenStyle;

enum ZMST_GetDrawRectType
{
    gdrClient = 0,
    gdrLine = 1,
    gdrLineText = 2,
    gdrText = 3,
    gdrBookmarkArea = 4,
    gdrMargin = 5,
    gdrFoldingArea = 6,
    gdrChangeMarkArea = 7,
    gdrLineRow = 8,
    gdrLineFolding = 9,
    gdrLineNumberArea = 10,
    gdrLineLineNumber = 11,
    gdrChangeMarkStrip = 12,
    gdrLineChangeMark = 13,
    gdrLineBookmark = 14,
    gdrLineBookmarkStrip = 15,
};

enum ZMST_LineConvertDirection
{
    lcdVisibleToText = 0,
    lcdTextToVisible = 1,
};

// Search flags (a flag is set when all its bits are).
enum ZMST_SearchFlags : unsigned short
{
    sfMatchCase = 1,
    sfInCollapsed = 2,
    sfBackward = 4,
    sfInSelection = 8,
    sfWholeWord = 16,
    sfFromStart = 32,
};

// Go-to flags.
enum ZMST_GoToFlags : unsigned short
{
    gtKeepLine = 1,
    gtKeepColumn = 2,
    gtErrorMark = 4,
};

// The structured-text editing control: draws a program text with syntax colours and, left of
// it, the bookmark, line-number, change-mark and folding columns, all in its own back buffer.
// It owns everything of one edited text and wires the classes that need no widget: the caret
// and selection (ZMST_Selection), the edit and its undo history (ZMST_TextEdit,
// ZMST_EditHistory) and the background sections refresh (ZMST_SectionsRefresh), answering them
// as their line layout. GUI thread, except RepaintSections(), which its
// sections thread calls. Operations named Safe hold the control lock m_Mutex (not recursive);
// Do forms take no lock. Lock order: m_PaintMutex before m_Mutex.
class QProgramSTEditorCtrl : public QFrame, public IZMSTProgramEditor, private ZMST_EditableLines
{
    Q_OBJECT
public:
    explicit QProgramSTEditorCtrl(QWidget* parent = nullptr);
    ~QProgramSTEditorCtrl() override;

    // Areas and coordinates.
    QRect GetDrawRect(int row, ZMST_GetDrawRectType kind, int dLeft = 0, int dTop = 0,
                      int dRight = 0, int dBottom = 0) const;
    QRect GetClientRect() const;
    void GetClientRect(QRect& rect) const { rect = GetClientRect(); }
    bool IsClientRectValid() const;
    void InitCharsParams();
    int GetLineHeight() const { return m_nLineHeight; }
    int GetCharWidth() const { return m_nCharWidth; }
    int LineIndexConvert(int index, ZMST_LineConvertDirection direction) const;
    int GetLinesCountVisibleInEditorWindow(bool withPartial) const;
    bool IsScreenLineInScreenRect(int row, bool withPartial) const;
    int GetXFromLeftSideOfTextRect(int x) const;
    int GetXFromClientToTextRect(int x) const;
    int GetLineIndexFromPosY(int y) const;
    bool CaretPosToPoint(QPoint pos, QPoint& out) const;
    bool PointToCharPos(QPoint& point) const;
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
    void SetText(const QString& text, QList<int>& readOnly) { SafeSetText(text, readOnly); }
    QString GetText();
    void ClearStrings();
    bool IsLoaded() const { return m_bLoaded; }
    bool IsChanged() const { return m_bChanged; }

    // Caret and folding.
    QPoint GetCaretPos() const { return m_Selection.caret; }
    void UpdateCaretPos(QPoint pos);
    void UpdateCaretPosY(int line);
    void ShowCaret(bool hideMouse);
    void HideCaret();
    void CollapseExpandSection(ZMST_Section* section);
    void SectionCollapsed(ZMST_Section* section);
    void SectionExpanded(ZMST_Section* section);
    void CollapseAll();
    void ExpandAll();
    void DoCollapseAll();
    void DoExpandAll();
    void UpdateCaretPosX(int column);
    void UpdateCaretPosX_byHomeKey(int unused = 0);
    int FindVisibleLineIndex(int line, int delta, bool clamp) const;
    bool MakeCaretVisible(bool centre);

    // Selection.
    QPoint GetSelStart() const { return m_Selection.start; }
    QPoint GetSelEnd() const { return m_Selection.end; }
    bool IsSelEmpty() const { return m_Selection.IsEmpty(); }
    bool IsSelectedText() const { return !IsSelEmpty(); }
    bool SelCollapse();
    void SelEnlarge(int delta, bool vertical, bool byVisibleLines);
    QString GetSelText() const;
    QString GetSafeSelText();
    QString GetSelectedText() { return GetSafeSelText(); }
    void SafeSelectAll();
    void SelectAll();
    bool IsCaretStringReadOnly() const;
    bool IsSelReadOnly() const;
    bool IsPreReadOnly(int key) const;
    // Places the caret and the selection directly (the selection is ordered, the caret kept).
    void SafeSetSelection(QPoint start, QPoint end, QPoint caret);

    // Navigation keys.
    void DoSafeUp(bool ctrl, bool shift);
    void DoSafeDown(bool ctrl, bool shift);
    void DoSafeLeft(bool ctrl, bool shift);
    void DoSafeRight(bool ctrl, bool shift);
    void DoSafeHome(bool ctrl, bool shift);
    void DoSafeEnd(bool ctrl, bool shift);
    void DoSafePageUp(int key, bool ctrl, bool shift);
    void DoSafePageDown(int key, bool ctrl, bool shift);
    void DoSafeEscape();
    void SetOverwriteMode(bool on);
    void SetSafeOverwriteMode(bool on);
    bool IsOverwriteMode() const { return m_bOverwrite; }
    void SaveUndoCaretPos(bool clearRedo);
    void SaveRedoCaretPos();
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

    // Editing. SetSelText is the one edit primitive; it takes no lock and tells whether the
    // edit passed the read-only guard.
    // Whether a key pressed in the control is the control's own rather than a shortcut's.
    bool ClaimsKey(const QKeyEvent* key) const;
    bool IsSurroundingShortcut(const QKeyEvent* key) const;
    bool DoPressEvent(QKeyEvent* event);
    void DoCtrlPressEvent(int key, bool ctrl, bool shift, bool alt);
    bool DoInsertText(QKeyEvent* event);
    void DoInsert(int key, bool ctrl, bool shift, bool alt);
    void SelSafeDelete(int key, bool ctrl, bool shift, bool alt);
    bool SetSelText(const QString& text, int kind, const QString& unused, bool force,
                    bool requireSelection);
    void SetSafeSelText(const QString& text, int kind);
    void SelDelete(int kind);
    bool EnableKeyReturnOrBackspaceForReadOnly(int kind);
    bool OpensLineBeforeReadOnly(const QString& text, int kind) const;
    bool InsertOnOpenedLine(const QString& text, int kind, bool requireSelection);
    // Whether an edit of this text and kind may change the lines it touches.
    bool PassesReadOnlyGuard(const QString& text, int kind);
    void AddUndo(const QString& text, int kind);
    bool CanUndo() const;
    bool CanRedo() const;
    void ClearUndo();
    void ClearRedo();
    void ClearHistory();
    void DoUndo();
    bool DoRedo();
    void SafeUndo();
    void SafeRedo();
    bool CanCopy() const { return IsSelectedText(); }
    bool CanCut() const { return IsSelectedText(); }
    bool CanPaste() const;
    bool CanDeleteSelected() const { return IsSelectedText(); }
    void DoCopy();
    void DoCut();
    void DoPaste();
    void SafeCopy();
    void SafeCut();
    void SafePaste();
    void InsertString(int line, const QString& text, bool readOnly);
    void SafeInsertString(int line, const QString& text, bool readOnly);
    void DeleteString(int line, bool force);
    void SafeDeleteString(int line, bool force);

    // Read-only lines, go-to, find and replace.
    int GetReadOnlyStringIndex(const QString& text, Qt::CaseSensitivity cs);
    QList<QString> GetReadOnlyStrings();
    QList<int> GetReadOnlyIndexes();
    QList<QString> GetReadOnlyVarNames();
    void ChangeProgramName(const QString& name) { SafeChangeProgramName(name); }
    void SafeChangeProgramName(const QString& name);
    bool GoTo(int line, int column, unsigned short flags) { return SafeGoTo(line, column, flags); }
    bool SafeGoTo(int line, int column, unsigned short flags);
    bool DoGoTo(int line, int column, unsigned short flags);
    bool SafeOffsetCaretUp(int count);
    bool DoOffsetCaretUp(int count);
    int Find(const QString& text, unsigned short flags) { return SafeFind(text, flags, true); }
    int SafeFind(const QString& text, unsigned short flags, bool allowReadOnly);
    int DoFind(const QString& text, unsigned short flags, bool allowReadOnly);
    int DoFindNext(bool allowReadOnly);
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
    bool IsFindMode() const { return m_bFindMode != 0; }
    int CharPosToWordIndex(ZMST_Parser* parser, int column, int& index) const;
    bool FindNextWord(QPoint start, QPoint& target) const;
    bool FindPrevWord(QPoint start, QPoint& target) const;
    bool SelectWord(QPoint point);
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
    int GetErrorLine() const { return m_nErrorLine; }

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
    ZMST_SyntaxAttributes* GetSyntaxAttributes() const { return m_pSyntaxAttributes; }
    ZMST_Bookmarks* GetBookmarks() const { return m_pBookmarks; }
    const QPixmap& GetBackBuffer() const { return m_BackBuffer; }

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

private slots:
    void OnDoRepaint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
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

    int ColumnWidth(ZMST_GetDrawRectType column) const;
    void DrawControl(QPainter* painter);
    void DrawControl_DrawBorder(QPainter* painter);
    void DrawControl_DrawCodeBookmarkArea(QPainter* painter);
    void DrawControl_DrawRightBorderLine(QPainter* painter);
    bool DrawControl_DrawLine(QPainter* painter, int row, int line);
    QSize DrawControl_DrawTokens(QPainter* painter, int line, ZMST_Parser& parser, int x0,
                                 const QRect& rect, int selFrom, int selTo);
    void DrawControl_DrawDots(QPainter* painter, int x0, const QRect& rect, const QSize& size);
    void DrawControl_DrawCodeFoldingArea(QPainter* painter, int row, int line);
    void DrawControl_DrawBookmark(QPainter* painter, int row, int line);
    void DrawControl_DrawErrorMark(QPainter* painter, int row, int line);
    void DrawControl_DrawCodeLineNumberArea(QPainter* painter, int row, int line);
    void DrawControl_DrawLineNumberSeparator(QPainter* painter);
    void DrawControl_DrawCaret(QPainter* painter);
    void InstallRefresh(const std::shared_ptr<ZMST_RefreshResult>& result);
    bool LockControl();
    bool FoldingClick(const QPoint& point);
    QString TextBetween(QPoint from, QPoint to) const;
    QPoint InsertedEnd(QPoint start, const QString& text) const;
    bool EnsureEditableLine();
    void ReplayStep(bool undo);
    void FinishEdit(bool hideMouse);
    int SafeReplaceFramed(const QString& text, const QString& replacement, unsigned short flags,
                          bool all, bool allowReadOnly, bool findNext, bool clearHistory);
    int SearchFrom(const QString& text, unsigned short flags, QPoint start, bool allowReadOnly);
    void FindMissed(unsigned short flags);
    void FrameBegin();
    void GoToBookmarkLine(int line);
    void CloseTemplates(QWidget* popup);
    QPoint FindNextWordPos(QPoint start) const;
    QPoint FindPrevWordPos(QPoint start) const;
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
    QString m_FindText;
    bool m_bMouseSelecting = false;
    ZMST_Bookmarks* m_pBookmarks = nullptr;
    ZMST_EditHistory m_History;
    ZMST_CaretPosList* m_pCaretUndoList = nullptr;
    ZMST_CaretPosList* m_pCaretRedoList = nullptr;
    ZMST_SyntaxAttributes* m_pSyntaxAttributes = nullptr;
    ZMST_DisplayStrings* m_pDisplayStrings = nullptr;
    ZMST_Sections* m_pSections = nullptr;
    int m_nChordState = 0;
    int m_nChordKey = 0;
    int m_nChordModifiers = 0;
    QPoint m_FindNextPos, m_FindSelStart, m_FindSelEnd, m_FindCaret;
    int m_bFindMode = 0;
    bool m_bFocused = false;
    int m_nErrorLine = -1;
    bool m_bChanged = false;
    int m_nUpdateCount = 0;
    int m_nLineHeight = 0;
    int m_nCharWidth = 0;
    QRect m_ClientRect;
    ZMST_Selection m_Selection;
    QPoint m_SavedCaretPos;
    bool m_bOverwrite = false;
    bool m_bUndoReplay = false;
    bool m_bLoaded = false;
    ZMST_SectionsRefresh m_Refresh; // under m_Mutex, but for its stop flag
    CZMSTEditorSectionsThread* m_pSectionsThread = nullptr;
    QZMProgramSTEditorBeam* m_pBeam = nullptr;
    std::mutex m_Mutex;
    std::mutex m_PaintMutex;
    unsigned short m_FindFlags = 0;
    QString m_CodeTemplatesPath;
};
