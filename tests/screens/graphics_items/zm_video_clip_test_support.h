#pragma once

// Clips that the video item tests write themselves.

#include <QByteArray>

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

} // namespace zm_test
