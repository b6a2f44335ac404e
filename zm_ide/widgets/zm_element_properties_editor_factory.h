#pragma once

// The one place of the property sheet that knows the editor kinds: for a row's kind (its
// "editor" attribute, compared exactly) it creates the value editor, limits it and hands it the
// value text, and reads the edited text back. Any other kind, the empty one included, has no
// editor. Every editor but the spin boxes ends its edit itself: its onCommitAndClose() makes the
// delegate commit the editor's data and close it.
//
// A number editor offers the row's own range when the row states one (a settings row whose range
// is not its kind's, core/settings/zm_sheet_editor_ranges.h), otherwise its kind's fixed ends
// (the same table the settings rows take theirs from), otherwise its type's (the floating kinds).
// A number typed outside them is not stored: the delegate tells why in the status bar of the
// main window, naming the row, the range and the value kept.
//
// Ownership: the editor belongs to the parent the view gives. Thread: GUI thread only.
// Errors: none; an unknown kind gives null, nothing and "".

#include <QModelIndex>
#include <QString>

#include <optional>
#include <string>

class QStyledItemDelegate;
class QWidget;

class ZMElementPropertiesEditorFactory
{
public:
    ZMElementPropertiesEditorFactory() = delete;

    // The values a row states it accepts, both ends included.
    struct Range
    {
        double lowest;
        double highest;
    };

    // flag: true from the events and items tabs (the layer list then shows all twelve layers).
    static QWidget* GetEditor(QWidget* parent, const std::string& kind,
                              const QStyledItemDelegate* delegate, bool flag,
                              const std::optional<Range>& range);
    static void SetEditorText(const std::string& kind, QWidget* editor, const QString& text);
    static QString GetEditorText(const std::string& kind, QWidget* editor);
    // Whether the number editor was given a stored number within its ends that it shows as
    // another (a fraction where it takes whole numbers, more decimals than it shows, shown at the
    // nearest it holds) and nothing was typed since: leaving it is then no edit, and the delegates
    // store nothing, so that a stored 2.5 is not replaced by what the editor shows.
    static bool LeftUntouched(QWidget* editor);
    // Why the number typed into a number editor is not taken; empty when nothing was refused.
    static QString Refusal(const std::string& kind, QWidget* editor);
    // Shows the refusal of the editor of the value cell index, and answers whether there was one
    // (the delegate then stores nothing).
    static bool TellsRefusal(const std::string& kind, QWidget* editor, const QModelIndex& index);
};
