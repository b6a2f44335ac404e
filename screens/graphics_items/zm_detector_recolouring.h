#pragma once

// The recolouring of a fire-alarm symbol's SVG picture by the detector's state: the image and
// background colours of the state's pair are written over fixed six-digit runs in the "style"
// attributes of the picture's elements. Which elements and offsets, and which colour goes where,
// is fixed per picture by the id of its first "defs" element; the shipped pictures are drawn so
// that those runs are their fill and stroke digits. Because six digits always replace six, the
// same picture can be recoloured again and again, from any state to any other.
//
// Ownership: plain functions over values. Thread: any. Errors: none; a picture that is no XML,
// or whose first "defs" id the table does not know, keeps its colours (the document is still
// written back, with one space of indentation per level); a state outside 0 to 7 is state 0.

#include <QByteArray>
#include <QColor>

#include <string>

class ZMDetectorSettings;

// Six upper-case hexadecimal digits RRGGBB for an opaque colour; "#" and eight digits AARRGGBB
// for any other. Only the six digits fit the pictures' runs: the recolouring makes its colours
// opaque first.
std::string ColorToSVGString(QColor colour);

// svg recoloured with the settings' colours of state.
QByteArray RecolourDetectorSvg(const QByteArray& svg, const ZMDetectorSettings& settings,
                               int state);
