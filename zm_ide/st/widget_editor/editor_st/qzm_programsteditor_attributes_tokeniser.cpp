/*
 * Splits one line of program text into typed, measured tokens and hands them to the parser from
 * left to right. ParseLine builds a LineScanner for the call, whose Run loop offers each position
 * to the recognisers for comments, strings, keywords and numbers and lets Plain gather what none
 * of them takes. Plain's words wait in pending until Flush looks them up and emits them, so a
 * flush has to come before another token is added. What one line tells the next is the returned
 * kind and the end-of-program flag, both carried by the caller.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_attributes.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_parser.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_utils.h"

#include <QFont>
#include <QFontMetrics>

using ZMST_Utils::IsCharAlphaNumeric;
using ZMST_Utils::IsDecChar;

namespace {

bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

// Visible characters of one class stay in one word: digits and codes 0x41 to 0xFF, or the rest.
bool IsClassA(QChar c)
{
    const ushort u = c.unicode();
    return IsDecChar(c) || (u >= 0x41 && u <= 0xFF);
}

// token_blank stands for "no punctuation" here; Plain tests for it and then treats the character
// as a blank or as part of a word.
ZMST_Token PunctuationKind(QChar c)
{
    switch (c.unicode()) {
    case '(':
        return token_round_bracket_beg;
    case ')':
        return token_round_bracket_end;
    case '[':
        return token_square_bracket_beg;
    case ']':
        return token_square_bracket_end;
    case '.':
        return token_point;
    case ',':
        return token_comma;
    case ':':
        return token_colon;
    case ';':
        return token_semicolumn;
    case '+':
        return token_plus;
    case '-':
        return token_minus;
    case '*':
        return token_mul;
    case '/':
        return token_div;
    case '=':
        return token_equals;
    case '<':
        return token_less;
    case '>':
        return token_greter;
    default:
        return token_blank;
    }
}

bool IsBaseDigit(QChar c, int base)
{
    const ushort u = c.unicode();
    if (base == 16)
        return IsDecChar(c) || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
    if (base == 8)
        return u >= '0' && u <= '7';
    // Every base other than 16 and 8 ends up here and is read as binary.
    return u == '0' || u == '1';
}

} // namespace

// The state of one ParseLine call over the working line W (the line with a final blank).
class ZMST_SyntaxAttributes::LineScanner
{
public:
    LineScanner(ZMST_SyntaxAttributes& attributes, IZMST_Parser* parser, QFont* font,
                const QString& line, ZMST_Token start, bool& endOfProgram)
        : a(attributes), parser(parser), font(font), w(line), kind(start), eop(endOfProgram)
    {
        // The closing blank makes Plain or CommentScan emit the last word, so Run needs no flush
        // after its loop. "abc" becomes four characters; a line ending in a control character such
        // as a carriage return already has its blank and is left as it is.
        if (w.isEmpty() || w.at(w.size() - 1).unicode() >= 0x20)
            w.append(QLatin1Char(' '));
        n = w.size();
    }

    ZMST_Token Run()
    {
        while (p < n) {
            // eop is read anew at each step: once it is set, comments, strings, keywords and
            // numbers are no longer recognised and Plain takes the rest of the line.
            if (!(!eop && TryRecognisers()))
                Plain();
        }
        return kind;
    }

private:
    bool At(const QString& text) const
    {
        // midRef shortens its result at the end of the line, so a marker that no longer fits
        // compares unequal and needs no range check.
        return w.midRef(p, text.size()).compare(text, Qt::CaseInsensitive) == 0;
    }

    // The range [start, end) touches no word character on either side.
    bool StandsFree(int start, int end) const
    {
        if (start > 0 && IsCharAlphaNumeric(w.at(start - 1)))
            return false;
        return !(end < n && IsCharAlphaNumeric(w.at(end)));
    }

    bool TryRecognisers()
    {
        const QChar c = w.at(p);
        // The order of the tests matters. An open comment comes first, so that quotes and keywords
        // inside it stay comment text, and the base prefixes come before the decimal test, which
        // would otherwise take a prefix that starts with a digit.
        if (kind == token_il_comment || (kind != token_el_comment_beg && At(a.m_ILComment))) {
            Flush();
            kind = token_il_comment;
            CommentScan(false);
        } else if (kind == token_el_comment_beg ||
                   (kind != token_il_comment && At(a.m_ELCommentBeg))) {
            Flush();
            kind = token_el_comment_beg;
            CommentScan(true);
        } else if (c == a.m_Quote.at(0)) {
            Flush();
            StringScan();
        } else if (TryKeyword(a.m_Sections) || TryKeyword(a.m_Dimensions)) {
        } else if (At(a.m_HexPrefix)) {
            BasedScan(a.m_HexPrefix.size(), 16, token_hex_value);
        } else if (At(a.m_OctPrefix)) {
            BasedScan(a.m_OctPrefix.size(), 8, token_octuple_value);
        } else if (At(a.m_BinPrefix)) {
            // A prefix is matched even inside a word; BasedScan checks the neighbours afterwards
            // and falls back to plain text.
            BasedScan(a.m_BinPrefix.size(), 2, token_binary_value);
        } else if (IsDecChar(c) && (p == 0 || !IsCharAlphaNumeric(w.at(p - 1)))) {
            NumberScan();
        } else if (c == a.m_Point.at(0) && PointStartsNumber()) {
            NumberScan();
        } else {
            // Nothing has been consumed or flushed on this path, so Plain continues with the same
            // p and pending word.
            return false;
        }
        return true;
    }

    bool PointStartsNumber() const
    {
        if (p == 0)
            return n > 1 && IsDecChar(w.at(1));
        const QChar before = w.at(p - 1);
        // After a letter the point is a separator, as in "a.5", and Plain emits it as punctuation;
        // in "(.5" it begins a float.
        const bool letter = ZMST_Utils::IsLatinLetter(before) || ZMST_Utils::IsCyrillic(before);
        return p < n - 1 && !letter && IsDecChar(w.at(p + 1));
    }

    bool TryKeyword(const QList<QPair<QString, ZMST_Token>>& keywords)
    {
        // A keyword stands free and begins with a letter: most positions are ruled out at once.
        if (!ZMST_Utils::IsLatinLetter(w.at(p)) || (p > 0 && IsCharAlphaNumeric(w.at(p - 1))))
            return false;
        for (const auto& keyword : keywords) {
            if (At(keyword.first) && StandsFree(p, p + keyword.first.size())) {
                Flush();
                Add(p, keyword.first.size(), keyword.second);
                kind = keyword.second;
                p += keyword.first.size();
                return true;
            }
        }
        return false;
    }

    void Plain()
    {
        const QChar c = w.at(p);
        kind = token_text;
        const ZMST_Token punctuation = PunctuationKind(c);
        // After the end of the program punctuation is no longer split off and joins the words like
        // other visible characters.
        if (!eop && punctuation != token_blank) {
            Flush();
            Add(p, 1, punctuation);
            kind = punctuation;
        } else if (IsBlank(c)) {
            // Every blank is a token, control characters too (a pasted lone carriage return):
            // the line's metrics are built from the tokens, and a character without one would
            // shift every column after it on screen and under the mouse.
            Flush();
            Add(p, 1, token_space);
        } else if (pending.isEmpty()) {
            pending = c;
            pendingStart = p;
        } else if (IsClassA(pending.at(pending.size() - 1)) == IsClassA(c)) {
            pending.append(c);
        } else {
            Flush();
            pending = c;
            pendingStart = p;
        }
        ++p;
    }

    void Flush()
    {
        if (pending.isEmpty())
            return;
        ZMST_Token word = token_text;
        // A word cut off next to another word character is only a fragment and stays token_text
        // without a lookup.
        if (StandsFree(pendingStart, pendingStart + pending.size())) {
            // Reserved words win over function names. The lookup receives eop by reference, so a
            // word can end the program here; the character that caused this flush is still handled
            // by the branch already chosen.
            if (!a.GetReservedWordToken(pending, word, eop))
                a.GetFunctionNameToken(pending, word);
        }
        Add(pendingStart, pending.size(), word);
        pending.clear();
    }

    // Runs of visible characters and single blanks inside a comment; a block comment ends
    // after the first "*)".
    void CommentScan(bool block)
    {
        int runStart = p;
        QString run;
        for (; p < n; ++p) {
            const QChar c = w.at(p);
            if (IsBlank(c)) {
                if (!run.isEmpty())
                    Add(runStart, run.size(), kind);
                run.clear();
                // The final blank is a space even in a comment, while inner blanks keep the
                // comment's kind. Since the line ends in a blank, no run is left over when the
                // loop finishes.
                Add(p, 1, p == n - 1 ? token_space : kind);
                continue;
            }
            if (run.isEmpty())
                runStart = p;
            run.append(c);
            if (run.endsWith(a.m_ILComment) && !block) {
                Add(runStart, run.size(), kind);
                run.clear();
            } else if (block && run.endsWith(a.m_ELCommentBeg)) {
                // Starting a new run after the opening marker keeps its characters from counting
                // towards the closing one: the '*' of an opening marker cannot end the comment
                // with a following ')'.
                Add(runStart, run.size(), kind);
                run.clear();
            } else if (block && run.endsWith(a.m_ELCommentEnd)) {
                // The kind changes before Add, so the whole last run, including text attached to
                // the marker, is emitted as the comment's end.
                kind = token_el_comment_end;
                Add(runStart, run.size(), kind);
                ++p;
                // The final blank is consumed here because Plain would reset kind to token_text,
                // and Run would then not return token_el_comment_end. Any longer rest of the line
                // goes back to Run and is scanned as code.
                if (p == n - 1) {
                    Add(p, 1, token_space);
                    ++p;
                }
                return;
            }
        }
    }

    void StringScan()
    {
        const int q = w.indexOf(a.m_Quote.at(0), p + 1);
        // Without a closing quote the rest of the line is plain text, and kind is untouched, so
        // the string does not continue on the next line.
        if (q < 0) {
            Add(p, n - 1 - p, token_text);
            Add(n - 1, 1, token_space);
            p = n;
            return;
        }
        Add(p, q - p + 1, token_text_string);
        // For 'ab' with its quotes, n is 5 and q is 3: the string token takes four characters, the
        // final blank at 4 becomes a space and p ends at 5.
        if (q + 1 == n - 1) {
            Add(q + 1, 1, token_space);
            p = q + 2;
        } else {
            p = q + 1;
        }
    }

    void BasedScan(int prefix, int base, ZMST_Token literal)
    {
        Flush();
        int end = p + prefix;
        while (end < n && IsBaseDigit(w.at(end), base))
            ++end;
        // Binary digits 1012 stop the scan before the 2; that word character touches the range, so
        // the prefix and 101 are emitted as text.
        Add(p, end - p, StandsFree(p, end) ? literal : token_text);
        p = end;
    }

    void NumberScan()
    {
        Flush();
        ZMST_Token literal = w.at(p) == a.m_Point.at(0) ? token_float_value : token_integer_value;
        // 0 means no exponent yet, 1 that its letter was read, 2 that a sign was read after the
        // letter. "1.5e-3" passes through all three and becomes one float, while "1.5-2" stops at
        // the minus, which is left for Plain as an operator.
        int exponent = 0;
        int pos = p;
        for (;;) {
            ++pos;
            const QChar c = pos < n ? w.at(pos) : QChar();
            const ushort u = c.unicode();
            if (u == '.') {
                if (literal == token_float_value)
                    break;
                literal = token_float_value;
            } else if (u == 'E' || u == 'e') {
                if (literal != token_float_value || exponent != 0)
                    break;
                exponent = 1;
            } else if (u == '-' || u == '+') {
                if (literal != token_float_value || exponent != 1)
                    break;
                exponent = 2;
            }
            if (pos >= n)
                break;
            if (!(u == '.' || IsDecChar(c) || u == '+' || u == '-' || u == 'E' || u == 'e'))
                break;
        }
        Add(p, pos - p, StandsFree(p, pos) ? literal : token_text);
        p = pos;
    }

    // Builds one token, measured in the editor font with its kind's weight and slant.
    void Add(int start, int length, ZMST_Token tokenKind)
    {
        ZMST_WordToken token;
        token.start = start;
        token.length = length;
        token.kind = tokenKind;
        token.attributes = ZMST_TOKEN_ATTR_DEFAULT;
        // start and length index this working line, which may be one blank longer than the
        // caller's line.
        token.line = w;
        token.text = w.mid(start, length);
        const QFontMetrics& metrics = a.Metrics(font, a.m_Styles[tokenKind]);
        const int height = metrics.height();
        // There is one size per character, so that a column can be related to a horizontal
        // position within the token.
        for (int i = 0; i < token.text.size(); ++i)
            token.metrics.Add(ZMSize{metrics.horizontalAdvance(token.text.at(i)), height});
        parser->AddWordToken(token);
    }

    ZMST_SyntaxAttributes& a;
    IZMST_Parser* parser;
    QFont* font;
    QString w;
    int n = 0;
    int p = 0;
    ZMST_Token kind;
    bool& eop;
    QString pending;
    int pendingStart = 0;
};

const QFontMetrics& ZMST_SyntaxAttributes::Metrics(const QFont* font, const ZMSTTokenStyle& style)
{
    const QFont base = font ? *font : QFont();
    // A changed font empties all eight slots, so a reference returned earlier must not be kept
    // across calls.
    if (!(base == m_MetricsFont)) {
        m_MetricsFont = base;
        for (auto& metrics : m_Metrics)
            metrics.reset();
    }
    // Each flag is one bit: bold and underline give 1 + 4 = 5, and all three give 7, the last
    // slot.
    const int index = (style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (style.underline ? 4 : 0);
    if (!m_Metrics[index]) {
        QFont measuring = base;
        // Weight, slant and underline come from the style alone and replace those of the editor
        // font.
        measuring.setWeight(style.bold ? 75 : 50);
        measuring.setItalic(style.italic);
        measuring.setUnderline(style.underline);
        m_Metrics[index] = std::make_unique<QFontMetrics>(measuring);
    }
    return *m_Metrics[index];
}

ZMST_Token ZMST_SyntaxAttributes::ParseLine(IZMST_Parser* parser, QPainter* /*painter*/,
                                            QFont* font, QString& line, int /*lineIndex*/,
                                            ZMST_Token startKind, bool& endOfProgram)
{
    // The scanner works on its own copy of the line, so the caller's text stays unchanged;
    // endOfProgram is held by reference and updated during Run.
    LineScanner scanner(*this, parser, font, line, startKind, endOfProgram);
    return scanner.Run();
}
