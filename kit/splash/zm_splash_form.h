#pragma once

// The splash window shown while a program starts and, with a parent, its about box: the splash
// picture with the program version in the lower right corner and the maker's logo and two lines of
// maker text in the lower left. The pictures come from the resource bundle qzmsplash, which the
// program registers (Q_INIT_RESOURCE(qzmsplash)) before it builds the form.
//
// Mode 0 is the start-up splash: it stays above all other windows and ignores clicks. Mode 1 is
// the about box: a left click closes it. Closing emits Destroy(); the start-up code connects that
// to deleteLater().
//
// Thread: GUI thread only.

#include <QDialog>

class QGraphicsScene;
class QGraphicsView;
class QVBoxLayout;

class ZMSplashForm : public QDialog
{
    Q_OBJECT

public:
    ZMSplashForm(unsigned char mode, unsigned int versionWord, QWidget* parent = nullptr);
    // The runtime's form of the constructor; the second argument is not used.
    ZMSplashForm(unsigned char mode, unsigned char reserved, unsigned int versionWord,
                 QWidget* parent);
    ~ZMSplashForm() override;

    // The development environment shows its version padded ("01.01.0160"), the runtime plain
    // ("1.1.160"); set once at start, before the first form is built.
    static void SetPaddedVersion(bool padded);

    QString VersionText() const { return m_sVersion; }
    bool ClosesOnClick() const { return m_bCloseOnClick; }

signals:
    void Destroy();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(unsigned char mode, unsigned int versionWord);

    QVBoxLayout* m_pOuterLayout = nullptr;
    QGraphicsScene* m_pScene = nullptr;
    QGraphicsView* m_pView = nullptr;
    QString m_sVersion;
    bool m_bCloseOnClick;
};
