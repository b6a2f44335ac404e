/*
 * Keeps the lines of an ST text, turns them into tokens on demand and answers questions about them
 * by line index. New or changed text gets a dirty parser and edits raise an update flag; the
 * tokens come later, when UpdateStrings sees a flag and runs Parse, which hands the lines to
 * ParseStringAt. A line's start state is read from the tokens of the lines above it, so parsing
 * has to go from top to bottom. After a parse the declared function names are compared with the
 * process-wide list, and a difference brings one more full pass.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_attributes.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

#include <QCoreApplication>

using ZMST_Utils::ZMAttr::ExtrudeFlag;
using ZMST_Utils::ZMAttr::IncludeFlag;
using ZMST_Utils::ZMAttr::IsFlag;

// Takes over the parser: Clear deletes it, so it must come from new and belong to no other item.
// The transparent colour stands for a line without a background of its own.
ZMST_DisplayStringItem::ZMST_DisplayStringItem(const QString& text, ZMST_Parser* parser)
    : m_Text(text), m_pParser(parser), m_BackColor(ZMST_Colors::clTransporent)
{
    ZM_ASSERT(parser != nullptr && "pParser");
}

// A copy holds no tokens: it must be parsed again before it is painted.
ZMST_DisplayStringItem::ZMST_DisplayStringItem(const ZMST_DisplayStringItem& other)
    : m_Text(other.m_Text), m_nState(other.m_nState),
      m_pParser(new ZMST_Parser(other.m_pParser->GetTabSize())), m_BackColor(other.m_BackColor),
      m_bReadOnly(other.m_bReadOnly)
{
}

ZMST_DisplayStringItem::~ZMST_DisplayStringItem()
{
    Clear();
}

// Runs twice for the items of a list, from ZMST_DisplayStrings::Clear and again from the
// destructor; the reset to null makes the second delete do nothing. Afterwards the item can't be
// parsed or measured.
void ZMST_DisplayStringItem::Clear()
{
    delete m_pParser;
    m_pParser = nullptr;
}

// Writes the colour in either case; the result tells whether it is one of the line's own.
bool ZMST_DisplayStringItem::GetBackColor(QColor& colour) const
{
    colour = m_BackColor;
    return m_BackColor != ZMST_Colors::clTransporent;
}

ZMST_DisplayStrings::ZMST_DisplayStrings(IZMSTProgramEditor* editor) : m_pEditor(editor) {}

ZMST_DisplayStrings::ZMST_DisplayStrings(ZMST_DisplayStrings* other)
{
    Assign(other);
}

ZMST_DisplayStrings::~ZMST_DisplayStrings()
{
    Clear();
}

// Makes a deep copy, with a new item and parser for every line. The reparse list stays empty, so a
// partial Parse finds nothing to do here and it takes a full one to give the copies their tokens.
// The abort check isn't taken over.
void ZMST_DisplayStrings::Assign(ZMST_DisplayStrings* other)
{
    Clear();
    m_pEditor = other->m_pEditor;
    reserve(other->size());
    for (ZMST_DisplayStringItem* item : *other)
        append(new ZMST_DisplayStringItem(*item));
    m_nUpdateFlags = other->m_nUpdateFlags;
    m_NeedReparse.clear();
}

void ZMST_DisplayStrings::Clear()
{
    for (int i = size() - 1; i >= 0; --i) {
        at(i)->Clear();
        delete at(i);
    }
    clear();
    m_nUpdateFlags = 0;
    m_NeedReparse.clear();
}

// Returns the index of the new line, which keeps state 0. Without an editor the tab size is 4.
int ZMST_DisplayStrings::AddString(QString& text, bool readOnly)
{
    auto* parser = new ZMST_Parser(m_pEditor ? m_pEditor->GetTabSize() : 4);
    auto* item = new ZMST_DisplayStringItem(text, parser);
    item->SetReadOnly(readOnly);
    parser->SetDirty(true);
    append(item);
    IncludeFlag(m_nUpdateFlags, ZMST_UPDATE_PARSE);
    return size() - 1;
}

// Takes an index from 0 to size(): in a list of three lines, 3 appends through AddString and 4 is
// refused. A line put in before another gets state 1, an appended one keeps state 0.
bool ZMST_DisplayStrings::InsertString(int line, QString text, bool readOnly)
{
    if (line == size()) {
        AddString(text, readOnly);
        return true;
    }
    if (!IsValidIndex(line))
        return false;
    auto* parser = new ZMST_Parser(m_pEditor ? m_pEditor->GetTabSize() : 4);
    auto* item = new ZMST_DisplayStringItem(text, parser);
    item->m_nState = 1;
    item->SetReadOnly(readOnly);
    parser->SetDirty(true);
    insert(line, item);
    AddToNeedReparseList(line, nrmOrdered);
    IncludeFlag(m_nUpdateFlags, ZMST_UPDATE_PARSE);
    return true;
}

void ZMST_DisplayStrings::SetString(int line, QString text)
{
    // Writing the text a line already has must not mark it as changed or cause a parse.
    if (!IsValidIndex(line) || at(line)->m_Text == text)
        return;
    ZMST_DisplayStringItem* item = at(line);
    item->m_Text = text;
    item->m_pParser->SetDirty(true);
    item->m_nState = 1;
    AddToNeedReparseList(line, nrmUnique);
    IncludeFlag(m_nUpdateFlags, ZMST_UPDATE_PARSE);
}

bool ZMST_DisplayStrings::RemoveStringAt(int line)
{
    if (!IsValidIndex(line))
        return false;
    // The flag alone lets the next UpdateStrings past its early return, so the function names are
    // compared again even with no line queued.
    IncludeFlag(m_nUpdateFlags, ZMST_UPDATE_PARSE);
    ZMST_DisplayStringItem* item = at(line);
    remove(line);
    delete item;
    return true;
}

bool ZMST_DisplayStrings::IsStringReadOnly(int line) const
{
    return IsValidIndex(line) && at(line)->IsReadOnly();
}

void ZMST_DisplayStrings::SetStringReadOnly(int line, bool readOnly)
{
    if (IsValidIndex(line))
        at(line)->SetReadOnly(readOnly);
}

int ZMST_DisplayStrings::GetStringState(int line) const
{
    return IsValidIndex(line) ? at(line)->m_nState : 0;
}

// For an invalid line the caller's colour is left as it was.
bool ZMST_DisplayStrings::GetStringBackColor(int line, QColor& colour) const
{
    return IsValidIndex(line) && at(line)->GetBackColor(colour);
}

QColor ZMST_DisplayStrings::SetStringBackColor(int line, QColor colour)
{
    if (!IsValidIndex(line))
        return ZMST_Colors::clTransporent;
    at(line)->SetBackColor(colour);
    return colour;
}

int ZMST_DisplayStrings::GetMaxLineLength() const
{
    int longest = 0;
    for (ZMST_DisplayStringItem* item : *this)
        longest = qMax(longest, item->m_pParser->GetLineLengthInPixels());
    return longest;
}

int ZMST_DisplayStrings::GetLineCharsCount(ZMST_Parser* parser)
{
    return parser->LineMetrics().Count();
}

// A position past the end is cut to the end. With 5 characters measured, position 9 gives the
// width of 5, or of 4 when the last one is excluded.
int ZMST_DisplayStrings::CharPositionToPixels(ZMST_Parser* parser, int pos, bool excludeLast)
{
    int n = parser->LineMetrics().Count();
    if (excludeLast && n > 0)
        --n;
    return parser->LineMetrics().WidthOf(qMin(pos, n));
}

int ZMST_DisplayStrings::CharPositionToPixels(int line, int pos, bool excludeLast) const
{
    return IsValidIndex(line) ? CharPositionToPixels(at(line)->m_pParser, pos, excludeLast) : 0;
}

// The column whose left edge is nearest to x; the line's final blank is never passed.
int ZMST_DisplayStrings::PixelsToCharPosition(ZMST_Parser* parser, int x)
{
    const ZMSizeBuffer& metrics = parser->LineMetrics();
    const int last = metrics.Count() - 1;
    if (last < 0)
        return 0;
    // Take widths of 10 and a count of 2, so a sum of 20. The middle of the second character lies
    // at 15: x = 14 gives column 1, x = 16 gives column 2. A count of 0 or one beyond the last
    // column falls back to the last column.
    const int count = metrics.FirstCountWiderThan(x);
    if (count == 0 || count > last)
        return last;
    const double sum = metrics.WidthOf(count);
    return x > sum - metrics.At(count - 1).width / 2.0 ? count : count - 1;
}

int ZMST_DisplayStrings::PixelsToCharPosition(int line, int x) const
{
    return IsValidIndex(line) ? PixelsToCharPosition(at(line)->m_pParser, x) : 0;
}

ZMSize ZMST_DisplayStrings::GetCharSize(int line, int pos) const
{
    if (!IsValidIndex(line) || pos < 0 || pos >= at(line)->m_pParser->LineMetrics().Count())
        return ZMSize();
    return at(line)->m_pParser->LineMetrics().At(pos);
}

// A line starts inside a block comment when the nearest earlier line with more than one token
// ended inside one or had met END_PROGRAM.
ZMST_Token ZMST_DisplayStrings::StartToken(int line)
{
    for (int i = line - 1; i >= 0; --i) {
        ZMST_Parser* parser = at(i)->m_pParser;
        if (parser->GetTokensCount() <= 1)
            continue;
        if (parser->LastToken() == token_el_comment_beg || at(i)->m_bEndOfProgram)
            return token_el_comment_beg;
        return token_text;
    }
    return token_text;
}

// Parses one line and tells whether the lines below may now be out of date; the result says
// nothing about success. endOfProgram goes in and out, so what one line leaves there is handed to
// the next line's parser.
bool ZMST_DisplayStrings::ParseStringAt(QPainter* painter, QFont* font, int line, bool checkNext,
                                        ZMST_SyntaxAttributes* attributes, bool processEvents,
                                        bool& endOfProgram)
{
    if (!IsValidIndex(line))
        return false;
    ZMST_DisplayStringItem* item = at(line);
    const ZMST_Token start = StartToken(line);
    const ZMST_Token end = item->m_pParser->Parse(painter, font, item->m_Text, line, start,
                                                  attributes, endOfProgram, processEvents);
    // Kept with the line because StartToken reads it later, when a line further down is parsed on
    // its own.
    item->m_bEndOfProgram = endOfProgram;
    if (processEvents)
        QCoreApplication::processEvents();
    if (!checkNext || line == size() - 1)
        return false;
    // Compares this line's end state with the first token of the next line that has more than one.
    // If an opened comment makes this line end in token_el_comment_beg while that line still
    // begins with token_text, the answer is true; if both are token_el_comment_beg, the change has
    // no further effect and it is false.
    for (int next = line + 1; next < size(); ++next) {
        ZMST_Parser* parser = at(next)->m_pParser;
        if (parser->GetTokensCount() <= 1)
            continue;
        const ZMST_Token first = parser->FirstToken();
        return end != first && (end == token_el_comment_beg || first == token_el_comment_beg);
    }
    return false;
}

// A full pass takes every line in order; a partial one starts at the queued lines and runs down
// from each as long as ParseStringAt asks for it. The abort check is asked between lines in a full
// pass, but between queue entries in a partial one.
bool ZMST_DisplayStrings::Parse(QPainter* painter, QFont* font, bool all,
                                ZMST_SyntaxAttributes* attributes, bool processEvents)
{
    bool endOfProgram = false;
    bool result = false;
    if (all) {
        for (int line = 0; line < size() && !Aborted(); ++line) {
            ParseStringAt(painter, font, line, false, attributes, processEvents, endOfProgram);
            if (processEvents)
                QCoreApplication::processEvents();
        }
        // The full pass covers whatever was queued, so the entries would only repeat work.
        m_NeedReparse.clear();
        result = !isEmpty();
    }
    while (!all && !m_NeedReparse.isEmpty() && !Aborted()) {
        const int first = m_NeedReparse.first();
        // An entry at or beyond size() doesn't enter the loop and is simply dropped below.
        for (int line = first; line < size(); ++line) {
            ZMST_Parser* parser = at(line)->m_pParser;
            // A queued line may have been parsed already by the run of an earlier entry. With 3
            // and 4 queued, the run from 3 can go on through 4; if 4 is then no longer dirty, its
            // own entry ends here.
            if (!parser->IsDirty() && line == first)
                break;
            // Clean lines without tokens are passed over without ending the run, so a change of
            // comment state reaches the text below them.
            if (!parser->IsDirty() && parser->GetTokensCount() == 0)
                continue;
            const bool goOn =
                ParseStringAt(painter, font, line, true, attributes, processEvents, endOfProgram);
            result = true;
            if (processEvents)
                QCoreApplication::processEvents();
            if (!goOn)
                break;
        }
        m_NeedReparse.removeFirst();
        if (processEvents)
            QCoreApplication::processEvents();
    }
    ExtrudeFlag(m_nUpdateFlags, ZMST_UPDATE_PARSE);
    return result;
}

// The queue can hold a line twice except in unique mode, which in turn doesn't sort: it appends.
// Ordered mode puts the line before the first entry that isn't smaller, so 5 added to 2, 5, 9
// gives 2, 5, 5, 9.
void ZMST_DisplayStrings::AddToNeedReparseList(int line, ZMST_NeedReparseMode mode)
{
    switch (mode) {
    case nrmAppend:
        m_NeedReparse.append(line);
        break;
    case nrmOrdered: {
        int at = 0;
        while (at < m_NeedReparse.size() && m_NeedReparse.at(at) < line)
            ++at;
        m_NeedReparse.insert(at, line);
        break;
    }
    case nrmUnique:
        if (!m_NeedReparse.contains(line))
            m_NeedReparse.append(line);
        break;
    }
}

// Collects the declared function names up to each PROGRAM or END_PROGRAM keyword and replaces
// the process-wide list when they differ from it; true when it was replaced.
bool ZMST_DisplayStrings::FunctionNamesChanged()
{
    // Names are kept in lower case and once each, so Foo and foo make one entry. Their order
    // counts in the comparison below. A text without either program keyword leaves the
    // process-wide list alone.
    QList<QString> names;
    bool armed = false;
    for (ZMST_DisplayStringItem* item : *this) {
        ZMST_Parser* parser = item->m_pParser;
        for (int t = 0; t < parser->GetTokensCount(); ++t) {
            const ZMST_Token kind = parser->GetToken(t);
            if (kind == token_function || kind == token_function_block) {
                // The next text or function name token is taken as the name, whichever of the two
                // kinds the parser gave it; other tokens in between don't disarm the search.
                armed = true;
            } else if (armed && (kind == token_text || kind == token_function_name)) {
                const QString name = parser->GetWordToken(t)->text.toLower();
                if (!names.contains(name))
                    names.append(name);
                armed = false;
            } else if (kind == token_program || kind == token_end_program) {
                // Comparison and replacement share one lock, so no other holder of it can change
                // the list between them.
                std::lock_guard<std::mutex> guard(ZMST_FunctionNamesLock());
                if (names != g_FunctionNames) {
                    g_FunctionNames = names;
                    return true;
                }
            }
        }
    }
    return false;
}

// Does nothing unless a flag is set. The names are compared once, so a call makes two passes at
// most.
void ZMST_DisplayStrings::UpdateStrings(QPainter* painter, QFont* font,
                                        ZMST_SyntaxAttributes* attributes, bool processEvents)
{
    if (!IsFlag(m_nUpdateFlags, ZMST_UPDATE_PARSE) &&
        !IsFlag(m_nUpdateFlags, ZMST_UPDATE_PARSE_ALL))
        return;
    Parse(painter, font, IsFlag(m_nUpdateFlags, ZMST_UPDATE_PARSE_ALL), attributes, processEvents);
    ExtrudeFlag(m_nUpdateFlags, ZMST_UPDATE_PARSE | ZMST_UPDATE_PARSE_ALL);
    if (processEvents)
        QCoreApplication::processEvents();
    // The names are read from the tokens, so this has to follow the parse. An aborted parse may
    // have left lines without current tokens, and a list built from those would be incomplete.
    if (Aborted() || !FunctionNamesChanged())
        return;
    // Every line goes through again, since the first pass ran before the list was replaced. Parse
    // takes its mode from the argument; the flag shows the state to callers of GetUpdateFlags.
    IncludeFlag(m_nUpdateFlags, ZMST_UPDATE_PARSE_ALL);
    Parse(painter, font, true, attributes, processEvents);
    ExtrudeFlag(m_nUpdateFlags, ZMST_UPDATE_PARSE | ZMST_UPDATE_PARSE_ALL);
    if (processEvents)
        QCoreApplication::processEvents();
}

// Unlike the neighbouring lookups, this one asserts a valid line instead of returning a default.
int ZMST_DisplayStrings::GetWordsCount(int line)
{
    ZM_ASSERT(IsValidIndex(line));
    return at(line)->m_pParser->GetWordsCount();
}

QString ZMST_DisplayStrings::GetString(int line)
{
    return IsValidIndex(line) ? at(line)->m_Text : QString();
}

// The parser still belongs to the line and goes away with it, so don't keep the pointer across a
// removal or Clear.
ZMST_Parser* ZMST_DisplayStrings::GetParser(int line)
{
    return IsValidIndex(line) ? at(line)->m_pParser : nullptr;
}

IZMST_Parser* ZMST_DisplayStrings::GetIParser(int line)
{
    return GetParser(line);
}

ZMST_Sections* ZMST_DisplayStrings::GetSections()
{
    return m_pEditor ? m_pEditor->GetZMSections() : nullptr;
}

ZMST_Section* ZMST_DisplayStrings::GetSection(int line)
{
    return IsValidIndex(line) ? at(line)->m_pSection : nullptr;
}

void ZMST_DisplayStrings::SetSection(int line, ZMST_Section* section)
{
    if (IsValidIndex(line))
        at(line)->m_pSection = section;
}

// The result -1 means either an invalid line or one whose index was never set.
int ZMST_DisplayStrings::GetVisibleIndex(int line)
{
    return IsValidIndex(line) ? at(line)->m_nVisibleIndex : -1;
}

void ZMST_DisplayStrings::SetVisibleIndex(int line, int index)
{
    if (IsValidIndex(line))
        at(line)->m_nVisibleIndex = index;
}
