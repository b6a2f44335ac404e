#pragma once

// Every line the program prints (qDebug to qFatal), as a station's standard error gets it, kept
// for a test to read while it is installed. Qt calls the handler from whichever thread prints
// (the drivers' and the sound system's among them), so the lines are kept under a lock: two
// appends at once would lose one line's slot, and with it the line's text.

#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace zm_test {

class PrintedLines
{
public:
    // Keeps the lines printed from now on and passes each on to the handler before.
    static void Install()
    {
        std::lock_guard<std::mutex> lock(mutex());
        previous() = qInstallMessageHandler(&PrintedLines::keep);
    }
    static void Uninstall()
    {
        std::lock_guard<std::mutex> lock(mutex());
        qInstallMessageHandler(previous());
        previous() = nullptr;
    }
    static QStringList Lines()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }
    static int Count() { return Lines().size(); }
    static void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static QtMessageHandler& previous()
    {
        static QtMessageHandler h = nullptr;
        return h;
    }
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        QtMessageHandler passOn = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex());
            lines() << text;
            passOn = previous();
        }
        if (passOn)
            passOn(type, context, text);
    }
};

} // namespace zm_test
