/*
 * Prepares the configured SQL texts for running and reads back whether a write changed rows. Read
 * texts lose their "#...#" groups and must then contain SELECT; write texts have their markers
 * turned into "?" parameters in one pass from left to right. After a write, the server's status
 * or, without one, the driver's row count decides whether it counts as unchanged. The functions
 * keep no state between calls.
 */
#include "drivers/database/zm_db/zm_database_queries.h"

#include "zm_common/plugins/zm_driver_database_interface.h"

#include <QRegularExpression>
#include <QStringList>

namespace zmdatabase {

QString removePlaceholderGroups(const QString& sql)
{
    QString text = sql;
    for (;;) {
        const int first = text.indexOf(QLatin1Char('#'));
        if (first < 0)
            return text;
        const int second = text.indexOf(QLatin1Char('#'), first + 1);
        if (second < 0)
            return text;
        // Marks pair up from the left, and the search starts again on the shortened text: "a #x# b
        // # c" becomes "a  b # c", its last mark having no partner.
        text.remove(first, second - first + 1);
    }
}

bool isSelectQuery(const QString& sql)
{
    return sql.contains(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

// For the name v, "VALUES (#v#, 'it''s #v#')" becomes "VALUES (?, ?)" with two parameters: one
// without parts, and one with the parts "it's " and "".
WriteStatement buildWriteStatement(const std::string& sqlText, const std::string& name)
{
    const QString text = QString::fromStdString(sqlText);
    const QString marker = QLatin1Char('#') + QString::fromStdString(name) + QLatin1Char('#');
    const QLatin1Char quote('\'');
    WriteStatement statement;
    statement.inserts = writeQueryRuns(sqlText, name);
    int at = 0;
    while (at < text.size()) {
        if (text.midRef(at, marker.size()) == marker) {
            statement.sql += QLatin1Char('?');
            // No parts marks a number; a literal's split always yields at least two, even for
            // '#v#' alone.
            statement.parameters.push_back({});
            at += marker.size();
            continue;
        }
        if (text.at(at) != quote) {
            statement.sql += text.at(at++);
            continue;
        }
        // A text literal, up to its closing quote; a doubled quote inside stands for one, and a
        // marker counts whole, whatever quotes its name holds.
        QString content;
        int end = at + 1;
        for (;;) {
            if (text.midRef(end, marker.size()) == marker) {
                content += marker;
                end += marker.size();
                continue;
            }
            if (end >= text.size()) {
                end = -1; // not closed: left for the server to refuse
                break;
            }
            if (text.at(end) == quote) {
                if (end + 1 < text.size() && text.at(end + 1) == quote) {
                    content += quote;
                    end += 2;
                    continue;
                }
                break;
            }
            content += text.at(end++);
        }
        if (end < 0 || !content.contains(marker)) {
            const int next = end < 0 ? text.size() : end + 1;
            // Copied from the source text, not from content, so doubled quotes stay doubled. An
            // unclosed literal takes the whole rest along, markers included.
            statement.sql += text.midRef(at, next - at);
            at = next;
            continue;
        }
        statement.sql += QLatin1Char('?');
        statement.parameters.push_back({content.split(marker)});
        at = end + 1;
    }
    return statement;
}

std::string unchangedAnswer(const std::string& status, const QString& sql, int rowsAffected)
{
    static const QStringList changingVerbs{QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                           QStringLiteral("DELETE"), QStringLiteral("MERGE")};
    if (!status.empty()) {
        // "INSERT 0 1", "UPDATE 3": the verb first, the count of rows last.
        const QStringList words =
            QString::fromStdString(status).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The last word counts, since INSERT has another number before it: "INSERT 0 1" changed a
        // row, "INSERT 0 0" did not.
        const bool unchanged = words.size() >= 2 && changingVerbs.contains(words.first()) &&
                               words.last() == QLatin1String("0");
        return unchanged ? status : std::string();
    }
    // The leading letters only, so "update t set" gives "UPDATE"; a text that starts with another
    // character gives an empty verb and so no answer.
    const QString verb =
        sql.trimmed().section(QRegularExpression(QStringLiteral("[^A-Za-z]")), 0, 0).toUpper();
    if (rowsAffected != 0 || !changingVerbs.contains(verb))
        return "";
    return (verb + QStringLiteral(" 0")).toStdString();
}

} // namespace zmdatabase
