#pragma once

// triple<A, B, C>: three values of given types, in order. It carries a resource's content from
// the screen editor to the screen element factories inside a std::any: a video clip as
// triple<QByteArray, QPixmap, QString> (clip data, first frame, file name) and a text as
// triple<QString, QString, QString> (key, text, empty).
//
// Ownership: a plain value, copied with its members. Thread: any. Errors: none.

template <class First, class Second, class Third> struct triple
{
    First first;
    Second second;
    Third third;
};
