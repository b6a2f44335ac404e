#pragma once

// The one place of the property sheet that knows the editor kinds: for a row's kind (its
// "editor" attribute, compared exactly) it creates the value editor, limits it and hands it the
// value text, and reads the edited text back. Any other kind, the empty one included, has no
// editor. Every editor but the spin boxes ends its edit itself: its onCommitAndClose() makes the
// delegate commit the editor's data and close it.
//
// Ownership: the editor belongs to the parent the view gives. Thread: GUI thread only.
// Errors: none; an unknown kind gives null, nothing and "".

#include <QModelIndex>
#include <QString>

#include <string>

class QStyledItemDelegate;
class QWidget;

class ZMElementPropertiesEditorFactory
{
public:
    ZMElementPropertiesEditorFactory() = delete;

    // flag: true from the events and items tabs (the layer list then shows all twelve layers).
    static QWidget* GetEditor(QWidget* parent, const std::string& kind,
                              const QStyledItemDelegate* delegate, bool flag,
                              const QModelIndex& index);
    static void SetEditorText(const std::string& kind, QWidget* editor, const QString& text);
    static QString GetEditorText(const std::string& kind, QWidget* editor);
};
