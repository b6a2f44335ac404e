#pragma once

// The page of one editor tab: remembers the element the tab belongs to and holds its editor,
// which it receives once and deletes with itself.
//
// Ownership: a child of the tab view's tab widget; the editor is its child. The owner element is
// not owned.
// Thread: GUI thread only.
// Errors: a second editor is a programming error (assertion).

#include <QWidget>

class QVBoxLayout;
class ZMCoreBaseElement;

class ZMEditorHolderWidget : public QWidget
{
    Q_OBJECT

public:
    ZMEditorHolderWidget(ZMCoreBaseElement* owner, QWidget* parent);

    ZMCoreBaseElement* GetOwner() const { return m_pOwner; }
    void SetEditor(QWidget* editor);
    QWidget* GetEditor() const { return m_pEditor; }

private:
    ZMCoreBaseElement* m_pOwner;
    QWidget* m_pEditor = nullptr;
    QVBoxLayout* m_pInner = nullptr;
};
