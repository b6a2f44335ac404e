#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_interfaces.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

// How the tokens of one kind are painted.
struct ZMSTTokenStyle
{
    QColor foreground = Qt::black;
    QColor background = Qt::transparent;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const ZMSTTokenStyle& other) const
    {
        return foreground == other.foreground && background == other.background &&
               bold == other.bold && italic == other.italic && underline == other.underline;
    }
    bool operator!=(const ZMSTTokenStyle& other) const { return !(*this == other); }
};

inline constexpr int ZMST_STYLES_COUNT = 255;
using ZMSTTokenStyleTable = ZMSTTokenStyle[ZMST_STYLES_COUNT];

// The built-in function names (lower case, values empty); read-only after start-up.
extern const QHash<QString, QString> g_BuildinFunctionNames;
// The lower-case names of the functions declared in the text parsed last as a whole, shared by
// every editor of the process. Read and replace it only under ZMST_FunctionNamesLock().
extern QList<QString> g_FunctionNames;
std::mutex& ZMST_FunctionNamesLock();

struct ZMST_ReservedWord
{
    QString word;
    ZMST_Token token;
};

// The editor's knowledge of the language it colours: token styles, the vocabulary, the line
// tokeniser and the search for foldable sections. One instance is used by one thread at a time;
// the sections refresh works on an independent copy.
class ZMST_SyntaxAttributes : public IZMST_SyntaxAttributes
{
public:
    explicit ZMST_SyntaxAttributes(IZMSTProgramEditor* editor);
    ZMST_SyntaxAttributes(IZMSTProgramEditor* editor, ZMSTTokenStyle (*table)[ZMST_STYLES_COUNT]);
    explicit ZMST_SyntaxAttributes(ZMST_SyntaxAttributes* other);
    ~ZMST_SyntaxAttributes() override;

    void Init(IZMSTProgramEditor* editor, ZMSTTokenStyle (*table)[ZMST_STYLES_COUNT]);

    ZMSTTokenStyle* GetTokenStyle(ZMST_Token kind) { return &m_Styles[kind]; }
    bool SetTokenStyle(ZMST_Token kind, ZMSTTokenStyle style);
    QColor GetTokenForegroundColor(ZMST_Token kind) const { return m_Styles[kind].foreground; }
    QColor GetTokenBackgroundColor(ZMST_Token kind) const { return m_Styles[kind].background; }
    void SetTokenForegroundColor(ZMST_Token kind, QColor colour);
    void SetTokenBackgroundColor(ZMST_Token kind, QColor colour);
    void CopyAttrs(ZMST_Token from, ZMST_Token to);
    bool Equals(ZMST_Token a, ZMST_Token b) const { return m_Styles[a] == m_Styles[b]; }
    void SetColorSchema(ZMSTTokenStyle (*table)[ZMST_STYLES_COUNT]);
    void GetColorSchema(ZMSTTokenStyle (*table)[ZMST_STYLES_COUNT]) const;
    static void UpdateColorSchema(ZMSTTokenStyle (*table)[ZMST_STYLES_COUNT]);
    void UpdateColorSchema();

    static bool IsComment(ZMST_Token kind) { return kind == 10 || kind == 11; }
    static bool IsILComment(ZMST_Token kind) { return kind == 10; }
    static bool IsELComment(ZMST_Token kind) { return kind == 11; }
    bool IsCorrectEndSection(IZMST_Parser* parser, ZMST_Token kind) const;
    bool GetReservedWordToken(QString& word, ZMST_Token& kind, bool& endOfProgram) const;
    bool GetFunctionNameToken(QString& word, ZMST_Token& kind) const;

    void RecalcSections(IZMST_Sections* sections, IZMST_DisplayStrings* strings) override;
    ZMST_Token ParseLine(IZMST_Parser* parser, QPainter* painter, QFont* font, QString& line,
                         int lineIndex, ZMST_Token startKind, bool& endOfProgram) override;

private:
    class LineScanner;
    friend class LineScanner;

    // The metrics of the editor font in the weight, slant and underline of a style, made once
    // per font: building them for every token was most of the cost of a parse.
    const QFontMetrics& Metrics(const QFont* font, const ZMSTTokenStyle& style);

    IZMSTProgramEditor* m_pEditor = nullptr;
    // The fixed vocabulary the tokeniser matches.
    QString m_Quote, m_ILComment, m_ELCommentBeg, m_ELCommentEnd;
    QString m_HexPrefix, m_OctPrefix, m_BinPrefix, m_Point;
    QList<QPair<QString, ZMST_Token>> m_Sections;   // section keywords, in trial order
    QList<QPair<QString, ZMST_Token>> m_Dimensions; // type names, in trial order
    ZMSTTokenStyleTable m_Styles;
    std::map<QString, std::shared_ptr<ZMST_ReservedWord>> m_ReservedWords;
    QFont m_MetricsFont;
    std::unique_ptr<QFontMetrics> m_Metrics[8];
};
