#include "kit/zm_refusal_note.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zm_kit {

namespace {

// As long as a refusal stays on a status bar.
constexpr int kNoteShownMs = 8000;

QPointer<QLabel>& shownNote()
{
    static QPointer<QLabel> note;
    return note;
}

// Takes the note away with its window: a note left over a closed dialog would float alone.
class NoteWithItsWindow : public QObject
{
public:
    NoteWithItsWindow(QLabel* note, QWidget* window) : QObject(note), m_pNote(note)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            m_pNote->deleteLater();
        return false;
    }

private:
    QLabel* m_pNote;
};

} // namespace

void ShowRefusalNote(QWidget* field, const QString& why)
{
    QWidget* window = field ? field->window() : nullptr;
    if (!window || why.isEmpty())
        return;
    const QPoint below = field->mapToGlobal(QPoint(0, field->height()));
    // A refusal told again (a drag asks at every move) moves the note it shows.
    if (QLabel* shown = shownNote().data();
        shown && shown->parentWidget() == window && shown->text() == why) {
        shown->move(below);
        return;
    }
    delete shownNote().data();
    auto* note = new QLabel(why, window, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
    note->setObjectName(QStringLiteral("refusalNote"));
    note->setAttribute(Qt::WA_ShowWithoutActivating);
    note->setForegroundRole(QPalette::ToolTipText);
    note->setBackgroundRole(QPalette::ToolTipBase);
    note->setAutoFillBackground(true);
    note->setFrameShape(QFrame::Box);
    note->setMargin(3);
    note->setWordWrap(why.size() > 80);
    if (note->wordWrap())
        note->setFixedWidth(qMax(field->width(), 400));
    note->adjustSize();
    note->move(below);
    new NoteWithItsWindow(note, window);
    QTimer::singleShot(kNoteShownMs, note, &QObject::deleteLater);
    shownNote() = note;
    note->show();
}

QString ShownRefusalNote()
{
    QLabel* note = shownNote().data();
    return note && note->isVisible() ? note->text() : QString();
}

} // namespace zm_kit
