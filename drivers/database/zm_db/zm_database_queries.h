#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

// One SQL query element of a database element.
struct QueryData
{
    std::string sqlText;      // as configured; never changed by polls or writes
    double value = 0.0;       // last result of a read query
    bool hasValue = false;    // the last poll gave a value; false before the first poll
    std::uint64_t answer = 0; // when the answer behind value came in (steady clock)
};

// Query elements by name, ordered by name (byte order).
using QueryMap = QMap<std::string, QueryData>;

namespace zmdatabase {

// Removes every "#...#" group (both marks included), so that a read query runs the same SQL in
// every poll. A lone "#" stays.
QString removePlaceholderGroups(const QString& sql);

// Whether a read query text (with its groups removed) may be polled: it must contain SELECT.
bool isSelectQuery(const QString& sql);

// A write query prepared for binding: every "#name#" marker became a "?" parameter, so the value
// never becomes part of the SQL text. A text literal that holds markers ('#name#', or
// 'set to #name# now') becomes one parameter bound as that text with the value's text in place
// of each marker.
struct WriteStatement
{
    // One "?": the value as a number (no parts), or the text of a literal, split at its markers,
    // joined with the value's text.
    struct Parameter
    {
        QStringList textParts;
        bool isText() const { return !textParts.isEmpty(); }
    };

    QString sql;                       // run as the engineer wrote it
    std::vector<Parameter> parameters; // in the order of their "?"
    // Only a text holding INSERT (any letter case, markers aside) is run for writing: another
    // one is never sent, so its value is never written.
    bool inserts = false;
};
WriteStatement buildWriteStatement(const std::string& sqlText, const std::string& name);

// How the server answered a write that changed no row ("UPDATE 0": no row matched, or a trigger
// skipped it), so that it is not taken as written; empty when it changed rows or is no INSERT,
// UPDATE, DELETE or MERGE (a function call says nothing of rows). status is PostgreSQL's own
// answer; without one, the verb of sql and the driver's count of rows stand for it (-1: not
// known, taken as changed).
std::string unchangedAnswer(const std::string& status, const QString& sql, int rowsAffected);

} // namespace zmdatabase
