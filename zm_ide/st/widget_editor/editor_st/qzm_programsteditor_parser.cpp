/*
 * Holds one line as a list of tokens plus the pixel size of each of its characters. Parse has the
 * syntax attributes fill the token list, then strings the tokens' metrics together into the line's
 * metrics, indexed by column. Splitting and grouping afterwards only recut the tokens: Rebuild
 * takes their text from the stored line and their sizes from the line metrics, which stay as
 * parsed. The word searches run over the same list and return pointers into it, which hold only
 * until the list changes.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_parser.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_attributes.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

#include <QCoreApplication>

#include <algorithm>

void ZMSizeBuffer::Clear()
{
    m_Entries.clear();
    m_Sums.clear();
}

void ZMSizeBuffer::Add(const ZMSize& size)
{
    m_Entries.push_back(size);
    // The entry is already stored but its sum is not, so Count() - 1 is the number of characters
    // before it. Widths 8, 8 and 10 give the sums 8, 16 and 26.
    m_Sums.push_back(WidthOf(Count() - 1) + size.width);
}

int ZMSizeBuffer::WidthOf(int count) const
{
    if (count <= 0 || m_Sums.empty())
        return 0;
    // A count past the end is clamped: with the sums 8, 16 and 26, a count of 2 gives 16 and a
    // count of 99 gives 26.
    return m_Sums[static_cast<size_t>(qMin(count, Count()) - 1)];
}

int ZMSizeBuffer::FirstCountWiderThan(int x) const
{
    // The binary search needs sums that never fall, hence no negative widths. With the sums 8, 16
    // and 26, x = 8 gives 2, since a sum equal to x is not above it, and x = 26 gives 0.
    const auto found = std::upper_bound(m_Sums.begin(), m_Sums.end(), x);
    return found == m_Sums.end() ? 0 : static_cast<int>(found - m_Sums.begin()) + 1;
}

const ZMSize& ZMSizeBuffer::At(int index) const
{
    if (index >= 0 && index < Count())
        return m_Entries[static_cast<size_t>(index)];
    return m_Spare;
}

ZMST_WordToken::~ZMST_WordToken() = default;

// Compares the whole value, including attributes and metrics. IndexOf depends on this: equal words
// at different columns are told apart by start, and a copy taken before its token was split or
// marked selected no longer matches.
bool ZMST_WordToken::operator==(const ZMST_WordToken& other) const
{
    if (start != other.start || length != other.length || kind != other.kind ||
        attributes != other.attributes || line != other.line || text != other.text ||
        metrics.Count() != other.metrics.Count())
        return false;
    for (int i = 0; i < metrics.Count(); ++i) {
        if (metrics.At(i).width != other.metrics.At(i).width ||
            metrics.At(i).height != other.metrics.At(i).height)
            return false;
    }
    return true;
}

// Comments count as words here; callers that don't want them have to test IsComment as well.
bool ZMST_WordToken::IsWord() const
{
    return kind != token_space && !text.trimmed().isEmpty();
}

bool ZMST_WordToken::IsComment() const
{
    return kind == token_il_comment || kind == token_el_comment_beg;
}

ZMST_Parser::ZMST_Parser(int tabSize) : m_nTabSize(tabSize) {}

ZMST_Parser::ZMST_Parser(ZMST_Parser* clone)
{
    ZM_ASSERT(clone != nullptr && "pClone");
    Assign(clone);
}

// The clone has to be another parser, because the Clear at the start would empty it before it is
// copied. The token list is a QList, so its data stays shared until one side changes it.
void ZMST_Parser::Assign(ZMST_Parser* clone)
{
    Clear();
    m_nTabSize = clone->m_nTabSize;
    m_Tokens = clone->m_Tokens;
    m_LineMetrics = clone->m_LineMetrics;
    m_bDirty = clone->m_bDirty;
}

// The tab size is a setting rather than content and survives.
void ZMST_Parser::Clear()
{
    m_Tokens.clear();
    m_LineMetrics.Clear();
    m_bDirty = false;
}

ZMST_Token ZMST_Parser::Parse(QPainter* painter, QFont* font, QString& line, int lineIndex,
                              ZMST_Token start, ZMST_SyntaxAttributes* attributes,
                              bool& endOfProgram, bool processEvents)
{
    Clear();
    const ZMST_Token result =
        attributes->ParseLine(this, painter, font, line, lineIndex, start, endOfProgram);
    // Appends the sizes token after token, so an entry's index equals its column only when the
    // tokens cover the line from column 0 in order and without gaps. Rebuild relies on that.
    for (const ZMST_WordToken& token : m_Tokens) {
        for (int j = token.start; j < token.start + token.length; ++j)
            m_LineMetrics.Add(token.metrics.At(j - token.start));
        // Event handlers run in the middle of the walk over m_Tokens, so with processEvents set
        // they must not change this parser.
        if (processEvents)
            QCoreApplication::processEvents();
    }
    m_bDirty = false;
    return result;
}

int ZMST_Parser::GetLineLengthInPixels() const
{
    return m_LineMetrics.WidthOf(m_LineMetrics.Count());
}

int ZMST_Parser::IndexOf(ZMST_WordToken& token) const
{
    for (int i = 0; i < m_Tokens.size(); ++i) {
        if (m_Tokens.at(i) == token)
            return i;
    }
    return -1;
}

// Gives the token the characters [start, end) of its line, with the line's metrics.
void ZMST_Parser::Rebuild(ZMST_WordToken& token, int start, int end) const
{
    token.start = start;
    token.length = end - start;
    token.text = token.line.mid(start, end - start);
    token.metrics.Clear();
    for (int j = start; j < end; ++j)
        token.metrics.Add(m_LineMetrics.At(j));
}

// Cuts only strictly inside the token, so no empty token can arise: one that covers columns 4 to 6
// splits at 5 or 6, not at 4 or 7. Both halves keep the kind and attributes.
bool ZMST_Parser::TrySplitWordTokens(ZMST_WordToken* token, int index, int pos)
{
    if (pos < token->start + 1 || pos > token->start + token->length - 1)
        return false;
    ZMST_WordToken second(*token);
    // The second half is built first, while the token still has its full length to give the end.
    Rebuild(second, pos, token->start + token->length);
    Rebuild(*token, token->start, pos);
    m_Tokens.insert(index + 1, second);
    return true;
}

// Cuts the tokens at both edges and marks those within [from, to) as selected. Each pass makes at
// most one cut, and the rest of the token comes up in the next pass. A token over columns 0 to 9
// with the range 3 to 6 is cut at 3, then its remainder at 6, and only the middle piece is marked.
void ZMST_Parser::SplitWordTokens(int /*line*/, int from, int to)
{
    for (int i = 0; i < m_Tokens.size(); ++i) {
        ZMST_WordToken* token = &m_Tokens[i];
        if (!TrySplitWordTokens(token, i, from))
            TrySplitWordTokens(&m_Tokens[i], i, to);
        // Fetched again because inserting the second half may have moved the list's storage.
        token = &m_Tokens[i];
        // The start alone decides, since after the cuts no token straddles an edge.
        if (from <= token->start && token->start <= to - 1)
            ZMST_Utils::ZMAttr::IncludeFlag(token->attributes, ZMST_TOKEN_ATTR_SELECTED);
        else
            ZMST_Utils::ZMAttr::ExtrudeFlag(token->attributes, ZMST_TOKEN_ATTR_SELECTED);
    }
}

// Merges into the token at index the unbroken run of followers of kind first or second; the caller
// has already checked the head's kind. Index ends on the first token not taken, even when nothing
// was joined, so the caller's loop always advances. A result of 0 gives the merged token the kind
// of its last piece.
bool ZMST_Parser::GroupTheSameWordTokens(int& index, ZMST_Token first, ZMST_Token second,
                                         ZMST_Token result)
{
    const int head = index;
    ++index;
    if (index >= m_Tokens.size())
        return false;
    bool joined = false;
    while (index < m_Tokens.size() &&
           (m_Tokens.at(index).kind == first || m_Tokens.at(index).kind == second)) {
        const ZMST_WordToken& next = m_Tokens.at(index);
        ZMST_WordToken& token = m_Tokens[head];
        token.kind = result == 0 ? next.kind : result;
        Rebuild(token, token.start, next.start + next.length);
        m_Tokens.removeAt(index);
        joined = true;
    }
    return joined;
}

// A set flag leaves its kind ungrouped: 1 strings, 2 and 4 the two comment kinds, 8 blanks, 16
// operators.
void ZMST_Parser::GroupWordTokens(unsigned short flags)
{
    using ZMST_Utils::ZMAttr::IsFlag;
    if (m_Tokens.size() < 2)
        return;
    int index = 0;
    while (index < m_Tokens.size()) {
        const ZMST_Token kind = m_Tokens.at(index).kind;
        switch (kind) {
        case token_text_string:
            if (IsFlag(flags, 1))
                ++index;
            else
                GroupTheSameWordTokens(index, token_text_string, token_text_string, token_blank);
            break;
        case token_il_comment:
            if (IsFlag(flags, 4))
                ++index;
            else
                GroupTheSameWordTokens(index, token_il_comment, token_il_comment, token_blank);
            break;
        case token_el_comment_beg:
            if (IsFlag(flags, 2))
                ++index;
            else
                GroupTheSameWordTokens(index, token_el_comment_beg, token_el_comment_end,
                                       token_blank);
            break;
        case token_space:
            if (IsFlag(flags, 8))
                ++index;
            else
                GroupTheSameWordTokens(index, token_space, token_space, token_blank);
            break;
        case token_colon:
        case token_less:
        case token_greter:
            if (IsFlag(flags, 16)) {
                ++index;
            } else if (kind == token_colon) {
                GroupTheSameWordTokens(index, token_colon, token_equals, token_colon_equals);
            } else if (kind == token_greter) {
                GroupTheSameWordTokens(index, token_greter, token_equals, token_greter_or_equals);
            } else {
                // Tries the not-equals pair on a copy of the index, because a failed attempt
                // advances it too and the attempt at less-or-equals has to start from the same
                // token.
                int at = index;
                if (!GroupTheSameWordTokens(at, token_less, token_greter, token_not_equals))
                    GroupTheSameWordTokens(index, token_less, token_equals, token_less_or_equals);
                else
                    index = at;
            }
            break;
        default:
            ++index;
            break;
        }
    }
}

int ZMST_Parser::GetTokensCount()
{
    return m_Tokens.size();
}

int ZMST_Parser::GetWordsCount()
{
    int count = 0;
    for (const ZMST_WordToken& token : m_Tokens) {
        // Goes by kind only, so unlike IsWord it also counts a token of another kind whose text is
        // blank.
        if (token.kind != token_space)
            ++count;
    }
    return count;
}

ZMST_Token ZMST_Parser::GetToken(int index)
{
    // An index out of range reads as plain text, so callers may look past either end without a
    // check.
    if (index < 0 || index >= m_Tokens.size())
        return token_text;
    return m_Tokens.at(index).kind;
}

ZMST_Token ZMST_Parser::FirstToken()
{
    return m_Tokens.isEmpty() ? token_text : m_Tokens.first().kind;
}

// The last token is the blank the tokeniser appends, so the one before it ends the text.
ZMST_Token ZMST_Parser::LastToken()
{
    return m_Tokens.size() < 2 ? token_text : m_Tokens.at(m_Tokens.size() - 2).kind;
}

ZMST_WordToken* ZMST_Parser::GetWordToken(int index)
{
    if (index < 0 || index >= m_Tokens.size())
        return nullptr;
    return &m_Tokens[index];
}

ZMST_WordToken* ZMST_Parser::GetFirstWordNoSpace()
{
    for (ZMST_WordToken& token : m_Tokens) {
        if (token.IsWord())
            return &token;
    }
    return nullptr;
}

ZMST_WordToken* ZMST_Parser::GetLastWordNoSpace()
{
    for (int i = m_Tokens.size() - 1; i >= 0; --i) {
        if (m_Tokens.at(i).IsWord())
            return &m_Tokens[i];
    }
    return nullptr;
}

// The search ends at the first comment, so a word behind a comment is ignored. A line that begins
// with a comment gives null.
ZMST_WordToken* ZMST_Parser::GetLastWordNoSpaceNoComment()
{
    int end = m_Tokens.size();
    for (int i = 0; i < m_Tokens.size(); ++i) {
        if (m_Tokens.at(i).IsComment()) {
            end = i;
            break;
        }
    }
    for (int i = end - 1; i >= 0; --i) {
        if (m_Tokens.at(i).IsWord())
            return &m_Tokens[i];
    }
    return nullptr;
}

ZMST_WordToken* ZMST_Parser::GetNextWordNoSpace(ZMST_WordToken* token)
{
    // The token is found by value, so a copy will do, provided it still equals its entry in the
    // list. Null, an unknown token and the last token all give null.
    const int at = token ? IndexOf(*token) : -1;
    if (at < 0 || at == m_Tokens.size() - 1)
        return nullptr;
    for (int i = at + 1; i < m_Tokens.size(); ++i) {
        if (m_Tokens.at(i).IsWord())
            return &m_Tokens[i];
    }
    return nullptr;
}

ZMST_WordToken* ZMST_Parser::GetPrevWordNoSpace(ZMST_WordToken* token)
{
    const int at = token ? IndexOf(*token) : -1;
    if (at <= 0)
        return nullptr;
    for (int i = at - 1; i >= 0; --i) {
        if (m_Tokens.at(i).IsWord())
            return &m_Tokens[i];
    }
    return nullptr;
}

// Appends a copy and leaves the line metrics alone; Parse builds those once all tokens are in,
// which is why they have to be added in line order.
void ZMST_Parser::AddWordToken(ZMST_WordToken& token)
{
    m_Tokens.append(token);
}
