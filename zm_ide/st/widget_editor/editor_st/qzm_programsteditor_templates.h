#pragma once

#include <QListWidget>
#include <QString>

// The code-templates popup of the ST editor: the templates of the user's file, picked by
// typing part of a label, by the arrow keys or by the mouse. It reads the file anew each time
// it is built and keeps no state between openings.
class ZMCodeTemlatesFrame : public QListWidget
{
    Q_OBJECT
public:
    ZMCodeTemlatesFrame(const QString& path, QWidget* parent);
    ~ZMCodeTemlatesFrame() override;

    void LoadTemplates();
    void updateCompleter();

signals:
    void OnPressEscape();
    void OnPressReturn(QString text);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ChooseCurrent();

    QString m_Path;
    QString m_Filter;
    bool m_bOverrideCursor = false;
};
