/*
 * Declares the line record and the list that owns such records, their parsers and the queue of
 * lines to parse again. Callers edit by line index, then call UpdateStrings to bring the tokens up
 * to date before they use them. Sections and the editor are referred to, not owned.
 */
#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_interfaces.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_parser.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVector>

#include <functional>

class ZMST_SyntaxAttributes;

// One line of the text model with its own parser.
class ZMST_DisplayStringItem
{
public:
    ZMST_DisplayStringItem(const QString& text, ZMST_Parser* parser);
    ZMST_DisplayStringItem(const ZMST_DisplayStringItem& other);
    // Assignment would leave two items deleting the same parser; the copy constructor makes a new
    // one instead.
    ZMST_DisplayStringItem& operator=(const ZMST_DisplayStringItem&) = delete;
    virtual ~ZMST_DisplayStringItem();

    void Clear();
    bool GetBackColor(QColor& colour) const;
    void SetBackColor(QColor colour) { m_BackColor = colour; }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }

    QString m_Text;
    // Written by ParseStringAt; when set, the lines below start as if inside a comment.
    bool m_bEndOfProgram = false;
    int m_nState = 0; // 0 as loaded, 1 inserted or changed since
    // Owned by the item and null after Clear.
    ZMST_Parser* m_pParser = nullptr;
    // Together with the section, this isn't copied: a copy starts at -1 with no section.
    int m_nVisibleIndex = -1;
    ZMST_Section* m_pSection = nullptr;
    QColor m_BackColor;
    bool m_bReadOnly = false;
};

// How a line enters the reparse queue: appended as it comes, placed in ascending order, or
// appended unless already there.
enum ZMST_NeedReparseMode
{
    nrmAppend = 0,
    nrmOrdered = 1,
    nrmUnique = 2,
};

// Single bits that can be combined. The first asks for the queued lines, the second for all of
// them, and with both set the full parse wins.
inline constexpr unsigned short ZMST_UPDATE_PARSE = 1;
inline constexpr unsigned short ZMST_UPDATE_PARSE_ALL = 2;

// The lines of one text with lazy parsing. It has no lock: its owner serialises access.
class ZMST_DisplayStrings : public QVector<ZMST_DisplayStringItem*>, public IZMST_DisplayStrings
{
public:
    // The editor may be null: new lines then use the default tab size and GetSections returns
    // null. Otherwise it must outlive its use here.
    explicit ZMST_DisplayStrings(IZMSTProgramEditor* editor);
    explicit ZMST_DisplayStrings(ZMST_DisplayStrings* other);
    ~ZMST_DisplayStrings() override;

    void Assign(ZMST_DisplayStrings* other);
    void Clear();
    // Meant for a list made with new; the pointer is dead after the call.
    void Release() { delete this; }
    bool IsValidIndex(int line) const { return line >= 0 && line < size(); }
    int IndexOf(ZMST_DisplayStringItem* item) const { return indexOf(item); }

    // The text is taken by non-const reference but isn't changed.
    int AddString(QString& text, bool readOnly);
    bool InsertString(int line, QString text, bool readOnly);
    void SetString(int line, QString text);
    bool RemoveStringAt(int line);

    bool IsStringReadOnly(int line) const;
    void SetStringReadOnly(int line, bool readOnly);
    int GetStringState(int line) const;
    bool GetStringBackColor(int line, QColor& colour) const;
    QColor SetStringBackColor(int line, QColor colour);

    int GetMaxLineLength() const;
    static int GetLineCharsCount(ZMST_Parser* parser);
    static int CharPositionToPixels(ZMST_Parser* parser, int pos, bool excludeLast);
    int CharPositionToPixels(int line, int pos, bool excludeLast) const;
    static int PixelsToCharPosition(ZMST_Parser* parser, int x);
    int PixelsToCharPosition(int line, int x) const;
    ZMSize GetCharSize(int line, int pos) const;

    bool ParseStringAt(QPainter* painter, QFont* font, int line, bool checkNext,
                       ZMST_SyntaxAttributes* attributes, bool processEvents, bool& endOfProgram);
    // A partial parse returns true when at least one line was parsed, a full one whenever the list
    // isn't empty.
    bool Parse(QPainter* painter, QFont* font, bool all, ZMST_SyntaxAttributes* attributes,
               bool processEvents);
    void AddToNeedReparseList(int line, ZMST_NeedReparseMode mode);
    void UpdateStrings(QPainter* painter, QFont* font, ZMST_SyntaxAttributes* attributes,
                       bool processEvents);

    unsigned short GetUpdateFlags() const { return m_nUpdateFlags; }
    // Replaces the whole set, so a caller that wants to add a bit must combine it with
    // GetUpdateFlags first.
    void SetUpdateFlags(unsigned short flags) { m_nUpdateFlags = flags; }
    const QList<int>& NeedReparseList() const { return m_NeedReparse; }
    // Asked between lines of a long parse; a true answer abandons the parse (the sections
    // thread uses it to stop at once when its control goes away).
    void SetAbortCheck(std::function<bool()> check) { m_AbortCheck = std::move(check); }

    int GetStringsCount() override { return size(); }
    int GetWordsCount(int line) override;
    QString GetString(int line) override;
    ZMST_Parser* GetParser(int line) override;
    IZMST_Parser* GetIParser(int line) override;
    ZMST_Sections* GetSections() override;
    ZMST_Section* GetSection(int line) override;
    void SetSection(int line, ZMST_Section* section) override;
    int GetVisibleIndex(int line) override;
    void SetVisibleIndex(int line, int index) override;

private:
    ZMST_Token StartToken(int line);
    // Without a check installed, a parse runs to its end.
    bool Aborted() const { return m_AbortCheck && m_AbortCheck(); }
    bool FunctionNamesChanged();

    IZMSTProgramEditor* m_pEditor = nullptr;
    unsigned short m_nUpdateFlags = 0;
    // Line indexes, not item pointers; Parse works from the front and removes each entry after its
    // run.
    QList<int> m_NeedReparse;
    std::function<bool()> m_AbortCheck;
};
