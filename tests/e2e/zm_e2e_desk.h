#pragma once

// What the desk tests of both programs share: the X server's own tools as a hand and a desk's
// set-up use them (xdotool's keys, setxkbmap's layouts, jwm started and managing the display),
// each bounded far beyond what it takes on a loaded machine.

#include "tests/zm_time_factor.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

namespace zm_e2e {

inline const int kDeskBoundMs = zm_test::Scaled(20000);

// Runs program with args (and input on its standard input); false when it failed, said why.
inline bool runTool(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess tool;
    tool.start(program, args);
    if (!input.isEmpty())
        tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(kDeskBoundMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        qWarning() << program << args << "failed:" << tool.readAllStandardError();
        return false;
    }
    return true;
}

// A key as a hand presses it, to the window that has the keyboard.
inline bool pressKey(const QString& key)
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
}

// The keyboard layouts, the first one active.
inline bool setLayouts(const QString& layouts)
{
    return runTool(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layouts});
}

// jwm started in manager and managing the display: a window shown before it has taken the
// display over may wait long for its first paint.
inline bool startWindowManager(QProcess& manager)
{
    manager.start(QStringLiteral("jwm"), QStringList());
    if (!manager.waitForStarted(kDeskBoundMs))
        return false;
    return QTest::qWaitFor(
        [] {
            QProcess query;
            query.start(QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            return query.waitForFinished(kDeskBoundMs) &&
                   query.readAllStandardOutput().contains("window id");
        },
        kDeskBoundMs);
}

inline void stopWindowManager(QProcess& manager)
{
    manager.terminate();
    if (!manager.waitForFinished(kDeskBoundMs))
        manager.kill();
}

} // namespace zm_e2e
