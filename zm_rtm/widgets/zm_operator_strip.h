#pragma once

// What a full-screen operator reads in place of the hidden status bar: the runtime's health
// notices (ZMRuntimeHealth), one line per part that is not well, and the last message told to
// the operator (a refused change or command), in red on a strip along the bottom edge of the
// screen area, above a desktop's panel that stands over that edge. It is as wide as its text needs,
// within the area, and lets every press through to the controls below it. Windowed, the status bar
// says the same and the strip stays hidden.
//
// Ownership: a child of the main window, laid over the screen area it is given (not owned).
// Thread: GUI thread only.
// Errors: none.

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>

class ZMOperatorStrip : public QLabel
{
    Q_OBJECT

public:
    ZMOperatorStrip(QWidget* area, QWidget* parent);

    // Shown only while active (full screen) and while it has something to say.
    void SetActive(bool active);
    // Empty clears the message; the health notices stay.
    void SetMessage(const QString& text);
    // The lines shown while active: the notices, then the message.
    QStringList Lines() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();

    QPointer<QWidget> m_pArea;
    bool m_bActive = false;
    QString m_sMessage;
};
