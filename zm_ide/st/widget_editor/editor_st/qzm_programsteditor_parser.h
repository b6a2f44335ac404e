#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_interfaces.h"

#include <QList>
#include <QString>

#include <vector>

class ZMST_SyntaxAttributes;

// Width and height of one character in pixels; also the size of a caret cell.
struct ZMSize
{
    int width = 0;
    int height = 0;
};

// Per-character metrics of a token or a line: one entry for every character, however long the
// line, so that the caret, a click and the painting place every column where its text is; any
// index without an entry reads {0, 0}. The entries are held only as far as they are used: every
// token of every line carries one buffer. The running sum of the widths makes the pixel offset
// of a column and the column under a pixel cheap on long lines.
class ZMSizeBuffer
{
public:
    void Clear();
    void Add(const ZMSize& size);
    const ZMSize& At(int index) const;
    int Count() const { return static_cast<int>(m_Entries.size()); }
    // The summed width of the first count entries (all of them when count is larger).
    int WidthOf(int count) const;
    // The first count in [1, Count()] whose summed width is above x, or 0 when there is none.
    int FirstCountWiderThan(int x) const;

private:
    std::vector<ZMSize> m_Entries;
    std::vector<int> m_Sums;
    ZMSize m_Spare;
};

inline constexpr unsigned short ZMST_TOKEN_ATTR_DEFAULT = 1;
inline constexpr unsigned short ZMST_TOKEN_ATTR_SELECTED = 2;

// One token of a line: a value, copied field by field.
struct ZMST_WordToken
{
    int start = 0;
    int length = 0;
    ZMST_Token kind = token_text;
    unsigned short attributes = 0;
    QString line;
    QString text;
    ZMSizeBuffer metrics;

    virtual ~ZMST_WordToken();
    ZMST_WordToken() = default;
    ZMST_WordToken(const ZMST_WordToken&) = default;
    ZMST_WordToken& operator=(const ZMST_WordToken&) = default;
    bool operator==(const ZMST_WordToken& other) const;
    bool IsWord() const;
    bool IsComment() const;
};

// The tokens and character metrics of one line. Painting and word navigation work on copies,
// so splitting and grouping never change the text model's parser.
class ZMST_Parser : public IZMST_Parser
{
public:
    explicit ZMST_Parser(int tabSize);
    explicit ZMST_Parser(ZMST_Parser* clone);

    void Assign(ZMST_Parser* clone);
    void Clear();
    ZMST_Token Parse(QPainter* painter, QFont* font, QString& line, int lineIndex, ZMST_Token start,
                     ZMST_SyntaxAttributes* attributes, bool& endOfProgram, bool processEvents);
    int GetLineLengthInPixels() const;
    int IndexOf(ZMST_WordToken& token) const;
    bool TrySplitWordTokens(ZMST_WordToken* token, int index, int pos);
    void SplitWordTokens(int line, int from, int to);
    bool GroupTheSameWordTokens(int& index, ZMST_Token first, ZMST_Token second, ZMST_Token result);
    void GroupWordTokens(unsigned short flags);

    bool IsDirty() const { return m_bDirty; }
    void SetDirty(bool dirty) { m_bDirty = dirty; }
    int GetTabSize() const { return m_nTabSize; }
    const ZMSizeBuffer& LineMetrics() const { return m_LineMetrics; }

    int GetTokensCount() override;
    int GetWordsCount() override;
    ZMST_Token GetToken(int index) override;
    ZMST_Token FirstToken() override;
    ZMST_Token LastToken() override;
    ZMST_WordToken* GetWordToken(int index) override;
    ZMST_WordToken* GetFirstWordNoSpace() override;
    ZMST_WordToken* GetLastWordNoSpace() override;
    ZMST_WordToken* GetLastWordNoSpaceNoComment() override;
    ZMST_WordToken* GetNextWordNoSpace(ZMST_WordToken* token) override;
    ZMST_WordToken* GetPrevWordNoSpace(ZMST_WordToken* token) override;
    void AddWordToken(ZMST_WordToken& token) override;

private:
    void Rebuild(ZMST_WordToken& token, int start, int end) const;

    bool m_bDirty = false;
    int m_nTabSize = 4;
    ZMSizeBuffer m_LineMetrics;
    QList<ZMST_WordToken> m_Tokens;
};
