#include "drivers/database/zm_db/zm_database_queries.h"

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
        text.remove(first, second - first + 1);
    }
}

bool isSelectQuery(const QString& sql)
{
    return sql.contains(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

WriteStatement buildWriteStatement(const std::string& sqlText, const std::string& name)
{
    const QString text = QString::fromStdString(sqlText);
    const QString marker = QLatin1Char('#') + QString::fromStdString(name) + QLatin1Char('#');
    const QLatin1Char quote('\'');
    WriteStatement statement;
    int from = 0;
    for (int at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, from)) {
        const int end = at + marker.size();
        const bool quoted =
            at > 0 && text.at(at - 1) == quote && end < text.size() && text.at(end) == quote;
        statement.sql += text.midRef(from, quoted ? at - 1 - from : at - from);
        statement.sql += QLatin1Char('?');
        statement.parameters.push_back(quoted ? WriteStatement::Parameter::Text
                                              : WriteStatement::Parameter::Number);
        from = quoted ? end + 1 : end;
    }
    statement.sql += text.midRef(from);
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
        const bool unchanged = words.size() >= 2 && changingVerbs.contains(words.first()) &&
                               words.last() == QLatin1String("0");
        return unchanged ? status : std::string();
    }
    const QString verb =
        sql.trimmed().section(QRegularExpression(QStringLiteral("[^A-Za-z]")), 0, 0).toUpper();
    if (rowsAffected != 0 || !changingVerbs.contains(verb))
        return "";
    return (verb + QStringLiteral(" 0")).toStdString();
}

} // namespace zmdatabase
