#pragma once

// Reading of the data files installed in the templates folder (message categories, units of
// measure, the runtime's system messages): flat XML whose records are elements of one name at any
// depth. Shared by the model's two containers and the runtime's dictionaries container.
//
// Thread: GUI thread only (the translation catalogue and the error reporter are the GUI's).
// Errors: a file that cannot be opened is reported through ZMCoreProgramFiles::ReportError and
// yields no records; an XML error ends the reading, keeps the records handed on so far and goes to
// the log, and to the caller when it asks for it.

#include <QString>

#include <functional>

class QXmlStreamAttributes;

namespace zm_core_detail {

using TemplateRecordHandler = std::function<void(const QXmlStreamAttributes& attributes)>;

// Hands the attributes of every start element named exactly elementName in the file fileName of
// the templates folder to onRecord, in file order. False when the file could not be opened. An
// XML error ends the reading, the records before it handed on: when damage is given it receives
// the text that tells it, with its mend ("" when none), else that text is reported as a file that
// does not open is (ZMCoreProgramFiles::ReportError).
bool ReadTemplateFile(const QString& fileName, const QString& elementName,
                      const TemplateRecordHandler& onRecord, QString* damage = nullptr);

// The attribute's text; empty when the attribute is missing.
QString TemplateAttribute(const QXmlStreamAttributes& attributes, const char* name);

// The display text of a source text of a data file: its translation under context in the
// program's catalogue, or the text itself when the catalogue has none. Each file has a context of
// its own, so that short texts such as "min" or "h" are not taken for words of other messages.
QString TranslateTemplateText(const char* context, const QString& text);

} // namespace zm_core_detail
