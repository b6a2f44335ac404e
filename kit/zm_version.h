#pragma once

// The text of a program version word: bits 31-24 the major number, 23-16 the minor number,
// 15-0 the build number. The plain form "1.1.160" is what files and the runtime show; the padded
// form "01.01.0160" (two, two and four digits at least) is the development environment's about box.

#include <QString>

QString GetZMVersionStr(unsigned int version);
QString GetZMVersionStrPadded(unsigned int version);
