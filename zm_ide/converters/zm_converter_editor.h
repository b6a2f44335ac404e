#pragma once

// The one way the property sheet and the screen editor edit a link's converter: the converter
// dialog run modally over the link's parameter text. The caller compares the new text with the
// old one and stores it with its own undo record. Tests of those callers install an editor of
// their own, so no modal dialog waits for a user.
//
// Thread: GUI thread only.

#include <QString>

#include <functional>

class QWidget;

namespace zm_converters {

// Runs the editor on params with the caption title; true and *result set after OK.
using ConverterEditor = std::function<bool(QWidget* parent, const QString& title,
                                           const QString& params, QString* result)>;

bool EditConverterParams(QWidget* parent, const QString& title, const QString& params,
                         QString* result);
// Replaces the editor (an empty function restores the converter dialog).
void SetConverterEditor(ConverterEditor editor);

} // namespace zm_converters
