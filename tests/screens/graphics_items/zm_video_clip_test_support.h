#pragma once

// Clips that the video item tests write themselves, and the wait for what a player does on the
// event loop.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace zm_test {

// An animated GIF of one pixel: a red frame, then a blue one, 100 ms each.
inline QByteArray twoFrameGif()
{
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    gif += QByteArray("\xff\x00\x00\x00\x00\xff", 6);                  // colours 0 red, 1 blue
    gif += QByteArray("!\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    for (char index : {'\x44', '\x4c'}) {
        gif += QByteArray("!\xf9\x04\x00\x0a\x00\x00\x00", 8);
        gif += QByteArray(",\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif += QByteArray("\x02\x02", 2) + index + QByteArray("\x01\x00", 2);
    }
    return gif + ';';
}

// Runs the event loop until condition holds or ms pass; whether it holds.
inline bool waitFor(const std::function<bool()>& condition, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

} // namespace zm_test
