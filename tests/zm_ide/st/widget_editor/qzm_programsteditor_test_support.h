#pragma once

// What the ST editor tests share: token dumps, a parsed text model, and the schema applied the
// way the editor widget applies it, line by line through the parameter table's typed setters.

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_attributes.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_parser.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include <QStringList>

namespace zmst_test {

// "text:kind" for every token of a parser, in order.
inline QStringList Dump(ZMST_Parser& parser)
{
    QStringList tokens;
    for (int i = 0; i < parser.GetTokensCount(); ++i) {
        const ZMST_WordToken* token = parser.GetWordToken(i);
        tokens << token->text + ':' + QString::number(token->kind);
    }
    return tokens;
}

inline QStringList DumpLine(ZMST_DisplayStrings& strings, int line)
{
    return Dump(*strings.GetParser(line));
}

// Loads lines into a model and parses them as a whole, as loading a text does.
inline void Load(ZMST_DisplayStrings& strings, const QStringList& lines,
                 ZMST_SyntaxAttributes& attributes)
{
    strings.Clear();
    for (QString line : lines)
        strings.AddString(line, false);
    strings.SetUpdateFlags(ZMST_UPDATE_PARSE_ALL);
    strings.UpdateStrings(nullptr, &editorst::Parameters::instance().getFont(), &attributes, false);
}

// Applies a schema text with the typed setters, choosing the type by the key's attribute.
inline void ApplySchema(const QString& name)
{
    editorst::Parameters& parameters = editorst::Parameters::instance();
    const QStringList lines = parameters.getSchema(name).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const int blank = line.indexOf(QLatin1Char(' '), line.lastIndexOf(QLatin1Char(':')));
        const QString value = blank < 0 ? QString() : line.mid(blank).trimmed();
        const QStringList parts = line.left(blank < 0 ? line.size() : blank).split("::");
        if (parts.size() != 2)
            continue;
        const std::string item = parts[0].toStdString();
        const std::string key = parts[1].toStdString();
        const QString attribute = parts[1].section(QLatin1Char(':'), -1);
        if (attribute == "color")
            parameters.set<QColor>(
                item, key, value == "transporent" ? ZMST_Colors::clTransporent : QColor(value));
        else if (attribute == "width" || attribute == "height" || attribute == "size")
            parameters.set<int>(item, key, value.toInt());
        else if (attribute == "style")
            parameters.set<std::string>(item, key, value.toStdString());
        else
            parameters.set<bool>(item, key, value == "true");
    }
    parameters.setCurrentSchema(name);
}

} // namespace zmst_test
