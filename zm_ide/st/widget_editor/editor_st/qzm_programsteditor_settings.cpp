#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"

#include <array>
#include <vector>

namespace editorst {

namespace {

using Value = Parameters::Value;

const char kEditor[] = "editor";
constexpr int kSchemaCount = 4; // White, Grayscale, Dark, Night dark

// One "editor" key: its default and, where a schema writes something else, the four schema
// values as a schema text spells them (empty: the default).
struct EditorKey
{
    const char* key;
    Value value;
    std::array<const char*, kSchemaCount> schema;
};

const std::vector<EditorKey>& EditorKeys()
{
    using namespace ZMST_Colors;
    static const std::vector<EditorKey> keys = {
        {"background:color", clWhite, {"#FFFFFF", "#FFFFFF", "#000000", "#000000"}},
        {"border:show", true, {}},
        {"border:color", clGray, {}},
        {"border:width", 1, {}},
        {"code-folding-area:show", true, {}},
        {"code-folding-area:width", 20, {}},
        {"code-folding-area-plus-minus:width", 10, {}},
        {"code-folding-area-line:color", clGray, {}},
        {"separator-dot-line:color", clGray, {}},
        {"collapsed-code-line-sign:width", 25, {}},
        {"collapsed-code-line-sign:color", clGray, {}},
        {"code-line-number-area:show", true, {}},
        {"code-line-number-area-text:color", clGray, {}},
        {"code-line-number-area-highlight-text:color",
         clBlack,
         {"#000000", "#000000", "#FFFFFF", "#FFFF00"}},
        {"code-area-focused-selected-background:color",
         clSkyBlue,
         {"#0078D7", "#0078D7", "#0078D7", "#0078D7"}},
        {"code-area-unfocused-selected-background:color",
         clLightBlue,
         {"#A6CAF0", "#F0F0F0", "#1D545C", "#FFFFFF"}},
        {"code-area-focused-selected-text:color",
         clBlack,
         {"#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF"}},
        {"code-area-unfocused-selected-text:color",
         clBlack,
         {"#000000", "#000000", "#FFFFFF", "#000000"}},
        {"code-area-focused-find-background:color", clLime, {}},
        {"code-area-unfocused-find-background:color", clLime, {}},
        {"code-area-focused-find-text:color", clBlack, {}},
        {"code-area-unfocused-find-text:color", clBlack, {}},
        {"code-change-mark-area:show", true, {}},
        {"code-change-mark-area:width", 3, {}},
        {"code-change-mark:color", clSkyBlue, {}},
        {"code-error-mark:color", clGray, {"#FF0000", "#FF0000", "#FF0000", "#FF0000"}},
        {"code-bookmark-area:show", true, {}},
        {"code-bookmark-area:width", 20, {}},
        {"code-bookmark-area:color", clBtnFace, {"#ECE9D8", "#EFEBE7", "#404244", "#404244"}},
        {"code-bookmark:width", 8, {}},
        {"code-bookmark-tongue:height", 6, {}},
        {"code-bookmark:color", clLimeGreen, {}},
        {"code-tab:size", 4, {}},
        {"whitespace-characters:show", false, {}},
        {"whitespace-characters:color", clGray, {}},
        {"right-border-line:show", false, {}},
        {"right-border-line:size", 80, {}},
        {"right-border-line:color", clGray, {}},
        {"mouse-cursor-while-typing:show", false, {}},
        {"vertical-wheel:size", 3, {"2", "2", "2", "2"}},
        {"horizontal-wheel:size", 4, {}},
        {"scrollbar-vertical:style", std::string(), {}},
        {"scrollbar-horizontal:style", std::string(), {}},
        {"statusbar:show", true, {}},
        {"statusbar:color", clTransporent, {"transporent", "transporent", "#000000", "#000000"}},
        {"statusbar-text:color", clBlack, {"#000000", "#000000", "#FFFFFF", "#FFFFFF"}},
        {"code-area-string_read_only:color",
         clAsphaltGray,
         {"#E5E5E5", "#E5E5E5", "#555553", "#555553"}},
    };
    return keys;
}

// Token items that share one style: default foreground, bold, italic, and the foreground and
// italic flag of each schema.
struct TokenGroup
{
    std::vector<const char*> items;
    bool bold;
    bool italic;
    const char* foreground;
    std::array<const char*, kSchemaCount> schemaForeground;
    std::array<bool, kSchemaCount> schemaItalic;
};

const std::vector<TokenGroup>& TokenGroups()
{
    static const std::vector<TokenGroup> groups = {
        {{"token_blank"},
         false,
         false,
         "#000000",
         {"#FFFFFF", "#FFFFFF", "#000000", "#000000"},
         {false, false, false, false}},
        {{"token_text"},
         false,
         false,
         "#000000",
         {"#000000", "#111111", "#DDDDDD", "#DDDDDD"},
         {false, false, false, false}},
        {{"token_text_string"},
         false,
         true,
         "#800000",
         {"#800000", "#111111", "#FF55FF", "#FFFF00"},
         {true, true, true, true}},
        {{"token_reserved_word", "token_if", "token_end_if", "token_for", "token_end_for",
          "token_case", "token_end_case", "token_repeat", "token_end_repeat", "token_while",
          "token_end_while"},
         true,
         false,
         "#000000",
         {"#000000", "#000000", "#FFFF55", "#78D7EC"},
         {false, false, false, false}},
        {{"token_function_name"},
         false,
         true,
         "#000000",
         {"#0000FF", "#000000", "#55FF55", "#80FF80"},
         {true, true, true, true}},
        {{"token_il_comment", "token_el_comment_beg", "token_el_comment_end"},
         false,
         false,
         "#008000",
         {"#008000", "#75715E", "#55FFFF", "#75715E"},
         {true, true, false, true}},
        {{"token_integer_value", "token_float_value", "token_hex_value", "token_octuple_value",
          "token_binary_value", "token_boolean_value"},
         true,
         false,
         "#000080",
         {"#800000", "#000000", "#FF55FF", "#FFFF00"},
         {false, false, false, false}},
        {{"token_space"},
         false,
         false,
         "#000000",
         {"#000000", "#000000", "#000000", "#000000"},
         {false, false, false, false}},
        {{"token_round_bracket_beg", "token_round_bracket_end", "token_square_bracket_beg",
          "token_square_bracket_end"},
         false,
         false,
         "#800000",
         {"#000000", "#111111", "#DDDDDD", "#DDDDDD"},
         {false, false, false, false}},
        {{"token_bool", "token_sint", "token_usint", "token_int", "token_uint", "token_dint",
          "token_udint", "token_real", "token_lreal", "token_string"},
         true,
         false,
         "#0000FF",
         {"#0000FF", "#000000", "#55FF55", "#FF8080"},
         {false, false, false, false}},
        {{"token_point", "token_comma", "token_colon", "token_semicolumn", "token_plus",
          "token_minus", "token_mul", "token_div", "token_equals", "token_less", "token_greter",
          "token_colon_equals", "token_not_equals", "token_greter_or_equals",
          "token_less_or_equals"},
         false,
         false,
         "#0000FF",
         {"#0000FF", "#111111", "#DDDDDD", "#DDDDDD"},
         {false, false, false, false}},
        {{"token_program", "token_end_program", "token_function", "token_end_function",
          "token_function_block", "token_end_function_block"},
         true,
         false,
         "#000000",
         {"#000000", "#000000", "#9999FF", "#FF0000"},
         {false, false, false, false}},
        {{"token_var", "token_var_input", "token_var_output", "token_var_global",
          "token_var_argument", "token_var_argument_ref", "token_var_zmglobal",
          "token_var_zmregister", "token_end_var"},
         true,
         false,
         "#FF0000",
         {"#FF0000", "#000000", "#FF5555", "#F92672"},
         {false, false, false, false}},
    };
    return groups;
}

// The order in which a schema text lists the token items.
const std::vector<const char*>& TokenItemOrder()
{
    static const std::vector<const char*> order = {"token_blank",
                                                   "token_text",
                                                   "token_text_string",
                                                   "token_reserved_word",
                                                   "token_function_name",
                                                   "token_il_comment",
                                                   "token_el_comment_beg",
                                                   "token_el_comment_end",
                                                   "token_integer_value",
                                                   "token_float_value",
                                                   "token_hex_value",
                                                   "token_octuple_value",
                                                   "token_binary_value",
                                                   "token_boolean_value",
                                                   "token_space",
                                                   "token_round_bracket_beg",
                                                   "token_round_bracket_end",
                                                   "token_square_bracket_beg",
                                                   "token_square_bracket_end",
                                                   "token_bool",
                                                   "token_sint",
                                                   "token_usint",
                                                   "token_int",
                                                   "token_uint",
                                                   "token_dint",
                                                   "token_udint",
                                                   "token_real",
                                                   "token_lreal",
                                                   "token_string",
                                                   "token_point",
                                                   "token_comma",
                                                   "token_colon",
                                                   "token_semicolumn",
                                                   "token_plus",
                                                   "token_minus",
                                                   "token_mul",
                                                   "token_div",
                                                   "token_equals",
                                                   "token_less",
                                                   "token_greter",
                                                   "token_colon_equals",
                                                   "token_not_equals",
                                                   "token_greter_or_equals",
                                                   "token_less_or_equals",
                                                   "token_if",
                                                   "token_end_if",
                                                   "token_for",
                                                   "token_end_for",
                                                   "token_case",
                                                   "token_end_case",
                                                   "token_repeat",
                                                   "token_end_repeat",
                                                   "token_while",
                                                   "token_end_while",
                                                   "token_program",
                                                   "token_end_program",
                                                   "token_function",
                                                   "token_end_function",
                                                   "token_function_block",
                                                   "token_end_function_block",
                                                   "token_var",
                                                   "token_var_input",
                                                   "token_var_output",
                                                   "token_var_global",
                                                   "token_var_argument",
                                                   "token_var_argument_ref",
                                                   "token_var_zmglobal",
                                                   "token_var_zmregister",
                                                   "token_end_var"};
    return order;
}

const TokenGroup& GroupOf(const std::string& item)
{
    for (const TokenGroup& group : TokenGroups()) {
        for (const char* name : group.items) {
            if (item == name)
                return group;
        }
    }
    ZM_ASSERT(false && "token item without a group");
    return TokenGroups().front();
}

QString ColorText(const QColor& colour)
{
    if (colour.alpha() == 0)
        return QStringLiteral("transporent");
    return colour.name(QColor::HexRgb).toUpper();
}

QString ValueText(const Value& value)
{
    if (const int* i = std::get_if<int>(&value))
        return QString::number(*i);
    if (const bool* b = std::get_if<bool>(&value))
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const QColor* c = std::get_if<QColor>(&value))
        return ColorText(*c);
    return QString::fromStdString(std::get<std::string>(value));
}

QString SchemaLine(const char* item, const char* key, const QString& value)
{
    QString line = QString::fromLatin1(item) + "::" + QString::fromLatin1(key) + ' ';
    if (!value.isEmpty())
        line += value + ' ';
    return line + '\n';
}

// Every schema text lists every key: the "editor" keys, then five keys per token item.
QString BuildSchema(int schema)
{
    QString text;
    for (const EditorKey& key : EditorKeys()) {
        const char* own = key.schema[schema];
        text += SchemaLine(kEditor, key.key, own ? QString::fromLatin1(own) : ValueText(key.value));
    }
    for (const char* item : TokenItemOrder()) {
        const TokenGroup& group = GroupOf(item);
        text += SchemaLine(item, "foreground:color",
                           QString::fromLatin1(group.schemaForeground[schema]));
        text += SchemaLine(item, "background:color", QStringLiteral("transporent"));
        text += SchemaLine(item, "font:bold", group.bold ? "true" : "false");
        text += SchemaLine(item, "font:italic", group.schemaItalic[schema] ? "true" : "false");
        text += SchemaLine(item, "font:underline", QStringLiteral("false"));
    }
    return text;
}

} // namespace

void Parameters::instanceCreated()
{
    InitParamsMap();
    InitSchemasMap();
}

const Parameters::Value& Parameters::Find(const std::string& item, const std::string& key) const
{
    auto i = m_Items.find(item);
    ZM_ASSERT(i != m_Items.end() && "wrong params");
    auto k = i->second.find(key);
    ZM_ASSERT(k != i->second.end() && "wrong params");
    return k->second;
}

void Parameters::setFont(const QFont& font)
{
    std::lock_guard<std::mutex> guard(m_FontLock);
    m_Font = font;
}

QFont Parameters::getFontCopy() const
{
    std::lock_guard<std::mutex> guard(m_FontLock);
    return m_Font;
}

QString Parameters::getSchema(const QString& name) const
{
    auto i = m_Schemas.find(name);
    return i == m_Schemas.end() ? QString() : i->second;
}

QList<QString> Parameters::getSchemasList() const
{
    QList<QString> names;
    for (const auto& schema : m_Schemas)
        names.append(schema.first);
    return names;
}

void Parameters::InitParamsMap()
{
    setFont(QFont(QStringLiteral("Terminus"), 10));
    m_Items.clear();
    auto& editor = m_Items[kEditor];
    for (const EditorKey& key : EditorKeys())
        editor[key.key] = key.value;
    for (const char* item : TokenItemOrder()) {
        const TokenGroup& group = GroupOf(item);
        auto& keys = m_Items[item];
        keys["foreground:color"] = QColor(QString::fromLatin1(group.foreground));
        keys["background:color"] = ZMST_Colors::clTransporent;
        keys["font:bold"] = group.bold;
        keys["font:italic"] = group.italic;
        keys["font:underline"] = false;
    }
}

void Parameters::InitSchemasMap()
{
    m_Schemas.clear();
    m_Schemas[QStringLiteral("White")] = InitSchema_White();
    m_Schemas[QStringLiteral("Grayscale")] = InitSchema_Grayscale();
    m_Schemas[QStringLiteral("Dark")] = InitSchema_Dark();
    m_Schemas[QStringLiteral("Night dark")] = InitSchema_NightDark();
}

QString Parameters::InitSchema_White()
{
    return BuildSchema(0);
}

QString Parameters::InitSchema_Grayscale()
{
    return BuildSchema(1);
}

QString Parameters::InitSchema_Dark()
{
    return BuildSchema(2);
}

QString Parameters::InitSchema_NightDark()
{
    return BuildSchema(3);
}

} // namespace editorst

template class ZMLazySingleton<editorst::Parameters>;
