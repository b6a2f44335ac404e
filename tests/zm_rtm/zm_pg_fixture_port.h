#pragma once

// The port of the PostgreSQL server that the tests' server fixture started, read from the state
// file it names in ZM_TEST_PG_STATE; empty without the fixture.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zm_test {

inline QString PgFixturePort()
{
    QFile state(qEnvironmentVariable("ZM_TEST_PG_STATE"));
    if (!state.open(QIODevice::ReadOnly) || state.size() > 4096)
        return QString();
    for (const QByteArray& line : state.readAll().split('\n'))
        if (line.startsWith("port="))
            return QString::fromLatin1(line.mid(5));
    return QString();
}

} // namespace zm_test
