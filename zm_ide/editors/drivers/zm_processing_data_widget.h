#pragma once

// The value-processing form that the tag pages place in their processing group: the limit
// checks switch with the border-crossing dictionary, the eight limit edits and the two boxes
// that the pages keep hidden. It stores nothing and has no handlers: a page finds its controls by
// object name and connects to them.
//
// Ownership: every control belongs to the form; the form to its parent.
// Thread: GUI thread only.

#include <QString>
#include <QWidget>

class ZMProcessingDataWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMProcessingDataWidget(QWidget* parent = nullptr);

    // True for a limit's text that holds no number yet (emptied, a lone sign or point): such a
    // limit is 0, stored at once and never refused.
    static bool IsNoNumberYet(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
};
