/*
 * Classifies words for the ST editor, holds one style per token kind and pairs opening and closing
 * keywords into sections. Each constructor obtains a complete style table and passes it to Init,
 * which copies it and builds the word tables. The word look-ups lower the case of their input, so
 * they depend on lower-case keys. RecalcSections works on the token kinds that the line parsers
 * report, not on text, so the lines must have been parsed before it runs.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_attributes.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "stcmp/qzm_types.h"

#include <array>
#include <vector>

// Filled during static initialisation and constant afterwards, so it is read without a lock. Only
// the keys count in the look-up; the values stay empty.
const QHash<QString, QString> g_BuildinFunctionNames = [] {
    QHash<QString, QString> names;
    for (const char* name : {"cos",           "sin",           "tan",           "acos",
                             "asin",          "atan",          "ceil",          "floor",
                             "round",         "exp",           "fabs",          "ln",
                             "log10",         "pow",           "sqrt",          "zmsetgv",
                             "zmgetgv",       "zmgetregusint", "zmgetreguint",  "zmgetregudint",
                             "zmgetregreal",  "zmgetreglreal", "zmsetregusint", "zmsetreguint",
                             "zmsetregudint", "zmsetregreal",  "zmsetreglreal"})
        names.insert(QString::fromLatin1(name), QString());
    return names;
}();

// Shared and changeable, so access it under ZMST_FunctionNamesLock(). An entry is found only if it
// is in lower case, because the look-up compares the lowered word.
QList<QString> g_FunctionNames;

std::mutex& ZMST_FunctionNamesLock()
{
    // A function-local static is built on the first call, even when that call comes from another
    // unit's static initialiser, and its construction is thread-safe.
    static std::mutex lock;
    return lock;
}

namespace {

// The words of the compiler's keyword table keep the kinds below in the editor; every other
// word of it is a plain reserved word. Section keywords are matched by the tokeniser itself.
ZMST_Token ReservedKind(const QString& word)
{
    // The block words need kinds of their own because RecalcSections pairs by kind: a block word
    // missing here would count as a plain reserved word and neither open nor close a section.
    static const QHash<QString, ZMST_Token> kinds = {
        {"true", token_binary_value},
        {"false", token_binary_value},
        {"program", token_program},
        {"end_program", token_end_program},
        {"function", token_function},
        {"end_function", token_end_function},
        {"function_block", token_function_block},
        {"end_function_block", token_end_function_block},
        {"if", token_if},
        {"end_if", token_end_if},
        {"for", token_for},
        {"end_for", token_end_for},
        {"case", token_case},
        {"end_case", token_end_case},
        {"repeat", token_repeat},
        {"end_repeat", token_end_repeat},
        {"while", token_while},
        {"end_while", token_end_while},
    };
    return kinds.value(word, token_reserved_word);
}

bool IsSectionKeyword(const QString& word)
{
    // Expects lower case. The prefix covers "var" itself and its longer forms such as "var_input",
    // and would also take in any other word that begins this way.
    return word.startsWith(QLatin1String("var")) || word == QLatin1String("end_var");
}

// Opening kind → its group, closing kind → the group it closes; -1 for other kinds.
int OpeningGroup(int kind)
{
    switch (kind) {
    case token_program:
        return 0;
    case token_function:
        return 1;
    case token_function_block:
        return 2;
    case token_if:
        return 4;
    case token_for:
        return 5;
    case token_case:
        return 6;
    case token_repeat:
        return 7;
    case token_while:
        return 8;
    default:
        // The section kinds are tested as a range, so the enumerators from token_var to
        // token_var_zmregister must stay together with no other kind among them. They share group
        // 3 because END_VAR closes each of them.
        return kind >= token_var && kind <= token_var_zmregister ? 3 : -1;
    }
}

// The numbers must agree with OpeningGroup and stay below 9, as both index the stacks in
// RecalcSections.
int ClosingGroup(int kind)
{
    switch (kind) {
    case token_end_program:
        return 0;
    case token_end_function:
        return 1;
    case token_end_function_block:
        return 2;
    case token_end_var:
        return 3;
    case token_end_if:
        return 4;
    case token_end_for:
        return 5;
    case token_end_case:
        return 6;
    case token_end_repeat:
        return 7;
    case token_end_while:
        return 8;
    default:
        return -1;
    }
}

} // namespace

ZMST_SyntaxAttributes::ZMST_SyntaxAttributes(IZMSTProgramEditor* editor)
{
    ZMSTTokenStyleTable table;
    // This overload fills the local table and leaves m_Styles alone; Init then copies the entries,
    // so the table may end with the constructor.
    UpdateColorSchema(&table);
    Init(editor, &table);
}

ZMST_SyntaxAttributes::ZMST_SyntaxAttributes(IZMSTProgramEditor* editor,
                                             ZMSTTokenStyle (*table)[ZMST_STYLES_COUNT])
{
    Init(editor, table);
}

// Takes over the other object's present styles, including changes made since it was built, and its
// editor pointer. The word tables are built anew by Init. The other object must not be null.
ZMST_SyntaxAttributes::ZMST_SyntaxAttributes(ZMST_SyntaxAttributes* other)
{
    ZMSTTokenStyleTable table;
    other->GetColorSchema(&table);
    Init(other->m_pEditor, &table);
}

ZMST_SyntaxAttributes::~ZMST_SyntaxAttributes() = default;

void ZMST_SyntaxAttributes::Init(IZMSTProgramEditor* editor,
                                 ZMSTTokenStyle (*table)[ZMST_STYLES_COUNT])
{
    m_pEditor = editor;
    m_Quote = QStringLiteral("'");
    m_ILComment = QStringLiteral("//");
    m_ELCommentBeg = QStringLiteral("(*");
    m_ELCommentEnd = QStringLiteral("*)");
    m_HexPrefix = QStringLiteral("16#");
    m_OctPrefix = QStringLiteral("8#");
    m_BinPrefix = QStringLiteral("2#");
    m_Point = QStringLiteral(".");
    m_Sections = {{"VAR", token_var},
                  {"VAR_ARG", token_var_argument},
                  {"VAR_REF", token_var_argument_ref},
                  {"VAR_INPUT", token_var_input},
                  {"VAR_OUTPUT", token_var_output},
                  {"VAR_GLOBAL", token_var_global},
                  {"VAR_ZMGLOBAL", token_var_zmglobal},
                  {"VAR_ZMREGISTER", token_var_zmregister},
                  {"END_VAR", token_end_var}};
    m_Dimensions = {{"BOOL", token_bool},    {"SINT", token_sint}, {"USINT", token_usint},
                    {"INT", token_int},      {"UINT", token_uint}, {"DINT", token_dint},
                    {"UDINT", token_udint},  {"REAL", token_real}, {"LREAL", token_lreal},
                    {"STRING", token_string}};
    SetColorSchema(table);
    m_ReservedWords.clear();
    for (const qzm::token& record : qzm::TokensTable) {
        const QString word = QString::fromLatin1(record.text).toLower();
        // An entry that does not begin with a letter is not a word. The empty test comes first
        // because at(0) needs a character. Section keywords stay out, so GetReservedWordToken
        // returns false for them.
        if (word.isEmpty() || !word.at(0).isLetter() || IsSectionKeyword(word))
            continue;
        m_ReservedWords[word] =
            std::make_shared<ZMST_ReservedWord>(ZMST_ReservedWord{word, ReservedKind(word)});
    }
}

// Returns false when the style was already equal and nothing was written. The kind indexes the
// array unchecked, here and in the three methods below, so it must lie from 0 to ZMST_STYLES_COUNT
// - 1.
bool ZMST_SyntaxAttributes::SetTokenStyle(ZMST_Token kind, ZMSTTokenStyle style)
{
    if (m_Styles[kind] == style)
        return false;
    m_Styles[kind] = style;
    return true;
}

void ZMST_SyntaxAttributes::SetTokenForegroundColor(ZMST_Token kind, QColor colour)
{
    m_Styles[kind].foreground = colour;
}

void ZMST_SyntaxAttributes::SetTokenBackgroundColor(ZMST_Token kind, QColor colour)
{
    m_Styles[kind].background = colour;
}

void ZMST_SyntaxAttributes::CopyAttrs(ZMST_Token from, ZMST_Token to)
{
    if (m_Styles[from] != m_Styles[to])
        m_Styles[to] = m_Styles[from];
}

void ZMST_SyntaxAttributes::SetColorSchema(ZMSTTokenStyle (*table)[ZMST_STYLES_COUNT])
{
    for (int k = 0; k < ZMST_STYLES_COUNT; ++k)
        m_Styles[k] = (*table)[k];
}

void ZMST_SyntaxAttributes::GetColorSchema(ZMSTTokenStyle (*table)[ZMST_STYLES_COUNT]) const
{
    for (int k = 0; k < ZMST_STYLES_COUNT; ++k)
        (*table)[k] = m_Styles[k];
}

void ZMST_SyntaxAttributes::UpdateColorSchema(ZMSTTokenStyle (*table)[ZMST_STYLES_COUNT])
{
    editorst::Parameters& parameters = editorst::Parameters::instance();
    ZMSTTokenStyleTable work;
    for (int k = 0; k < ZMST_STYLES_COUNT; ++k) {
        auto name = ZMST_Token_Name.find(k);
        // A kind without a name has no parameters to read and keeps the default style.
        if (name == ZMST_Token_Name.end())
            continue;
        const std::string& item = name->second;
        work[k].foreground = parameters.get<QColor>(item, "foreground:color");
        work[k].background = parameters.get<QColor>(item, "background:color");
        work[k].bold = parameters.get<bool>(item, "font:bold");
        work[k].italic = parameters.get<bool>(item, "font:italic");
        work[k].underline = parameters.get<bool>(item, "font:underline");
    }
    // Copies every entry, so the unnamed kinds in the caller's table are reset to the default
    // style too.
    for (int k = 0; k < ZMST_STYLES_COUNT; ++k)
        (*table)[k] = work[k];
}

// Unlike the overload with a table, this one changes the object: colours set one by one before are
// replaced by those from the parameters.
void ZMST_SyntaxAttributes::UpdateColorSchema()
{
    ZMSTTokenStyleTable table;
    UpdateColorSchema(&table);
    SetColorSchema(&table);
}

bool ZMST_SyntaxAttributes::IsCorrectEndSection(IZMST_Parser* parser, ZMST_Token kind) const
{
    // RecalcSections asks only about kinds that have a closing group, so there the word count
    // decides.
    return ClosingGroup(kind) >= 0 && parser->GetWordsCount() > 0;
}

bool ZMST_SyntaxAttributes::GetReservedWordToken(QString& word, ZMST_Token& kind,
                                                 bool& endOfProgram) const
{
    // Whatever follows END_PROGRAM is painted as a comment.
    if (endOfProgram) {
        // The word is no longer looked at: after END_PROGRAM even "if" gets this kind.
        kind = token_el_comment_beg;
        return true;
    }
    auto found = m_ReservedWords.find(word.toLower());
    if (found == m_ReservedWords.end())
        return false;
    kind = found->second->token;
    // END_PROGRAM keeps its own kind; the flag takes effect with the next word. The caller holds
    // the flag, must carry it from word to word and has to clear it before reading a program from
    // its start.
    if (kind == token_end_program)
        endOfProgram = true;
    return true;
}

bool ZMST_SyntaxAttributes::GetFunctionNameToken(QString& word, ZMST_Token& kind) const
{
    const QString lower = word.toLower();
    // The constant names are tried first, so the lock is taken only for words that are not among
    // them. When neither holds the word, kind keeps its value.
    bool found = g_BuildinFunctionNames.contains(lower);
    if (!found) {
        std::lock_guard<std::mutex> guard(ZMST_FunctionNamesLock());
        found = g_FunctionNames.contains(lower);
    }
    if (found)
        kind = token_function_name;
    return found;
}

void ZMST_SyntaxAttributes::RecalcSections(IZMST_Sections* sections, IZMST_DisplayStrings* strings)
{
    std::array<std::vector<ZMST_SectionMark>, 9> stacks;
    for (int line = 0; line < strings->GetStringsCount(); ++line) {
        IZMST_Parser* parser = strings->GetIParser(line);
        if (!parser)
            continue;
        for (int t = 0; t < parser->GetTokensCount(); ++t) {
            const ZMST_Token kind = parser->GetToken(t);
            const int opening = OpeningGroup(kind);
            if (opening >= 0) {
                stacks[opening].push_back(ZMST_SectionMark{line, kind, t});
                continue;
            }
            const int closing = ClosingGroup(kind);
            // A closing word with nothing open in its group is passed over, since back() needs a
            // non-empty stack.
            if (closing < 0 || stacks[closing].empty())
                continue;
            ZMST_SectionMark begin = stacks[closing].back();
            // Removed even if no section follows, as when IF and END_IF share a line; otherwise
            // the next END_IF would pair with this finished opening instead of the one around it.
            stacks[closing].pop_back();
            if (begin.line < line && IsCorrectEndSection(parser, kind)) {
                ZMST_SectionMark end{line, kind, t};
                sections->IncludeSection(strings, &begin, &end, false);
            }
        }
    }
}
