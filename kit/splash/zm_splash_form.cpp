/*
 * Builds a frameless picture window as a graphics scene: the picture is the scene's background,
 * and the version, maker text and logo are items placed relative to its size. Both constructors
 * end in build, which creates everything once; nothing is laid out again later. The view covers
 * the form, so left clicks are caught by an event filter on its viewport as well as by the form's
 * own press handler. Either way leads through close() to closeEvent, which emits Destroy().
 */
#include "kit/splash/zm_splash_form.h"

#include "kit/zm_version.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Read only while a form is being built, so a change leaves existing forms as they are.
bool s_paddedVersion = false;

const char kSplashPicture[] = ":/Logo/logo.png";
const char kMakerLogo[] = ":/Icons/virelo.svg";
const char kMakerCompany[] = "Virelo";
const char kMakerContact[] = "ZM SCADA development team";

// The program version, black, sized to its text.
class ZMVersionItem : public QGraphicsTextItem
{
public:
    explicit ZMVersionItem(const QString& text) : QGraphicsTextItem(text)
    {
        setDefaultTextColor(Qt::black);
        setFlag(QGraphicsItem::ItemClipsToShape);
        adjustSize();
    }
};

// One line of maker text in the application font at 8 points.
class ZMTextItem : public QGraphicsItem
{
public:
    explicit ZMTextItem(const QString& text) : m_sText(text), m_font(QApplication::font())
    {
        m_font.setPointSize(8);
        setFlag(QGraphicsItem::ItemClipsToShape);
    }

    // The rectangle follows the text's advance in the item's own font, so paint can centre the
    // line in it without cutting it off.
    QRectF boundingRect() const override
    {
        const QFontMetrics metrics(m_font);
        return QRectF(0, 0, metrics.horizontalAdvance(m_sText), metrics.height() + 2);
    }

    // ItemClipsToShape clips the painting to this path, so it has to cover the whole bounding
    // rectangle.
    QPainterPath shape() const override
    {
        QPainterPath path;
        path.addRect(boundingRect());
        return path;
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setFont(m_font);
        painter->setPen(Qt::black);
        painter->drawText(boundingRect(), Qt::AlignCenter, m_sText);
    }

private:
    QString m_sText;
    QFont m_font;
};

// The maker's logo.
class ZMVireloItem : public QGraphicsItem
{
public:
    // A picture that cannot be loaded leaves a null pixmap, whose bounding rectangle is empty, and
    // nothing is drawn.
    ZMVireloItem() : m_pixmap(QString::fromLatin1(kMakerLogo)) {}

    QRectF boundingRect() const override
    {
        return QRectF(0, 0, m_pixmap.width(), m_pixmap.height());
    }

    QPainterPath shape() const override
    {
        QPainterPath path;
        path.addRect(boundingRect());
        return path;
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->drawPixmap(boundingRect().toRect(), m_pixmap);
    }

private:
    QPixmap m_pixmap;
};

// Falls back to the primary screen when the cursor is on none, and to an empty rectangle when
// there is no screen at all.
QRect screenUnderCursor()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace

// The parent, not the mode, decides whether a click closes the form; the mode only affects whether
// it stays on top.
ZMSplashForm::ZMSplashForm(unsigned char mode, unsigned int versionWord, QWidget* parent)
    : QDialog(parent), m_bCloseOnClick(parent != nullptr)
{
    build(mode, versionWord);
}

ZMSplashForm::ZMSplashForm(unsigned char mode, unsigned char, unsigned int versionWord,
                           QWidget* parent)
    : ZMSplashForm(mode, versionWord, parent)
{
}

ZMSplashForm::~ZMSplashForm()
{
    // Deletes the items while the scene still exists; the scene itself is a child of the form and
    // goes with it afterwards.
    m_pScene->clear();
}

void ZMSplashForm::SetPaddedVersion(bool padded)
{
    s_paddedVersion = padded;
}

void ZMSplashForm::build(unsigned char mode, unsigned int versionWord)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMSplashForm"));
    setWindowTitle(QStringLiteral("Dialog"));
    m_pOuterLayout = new QVBoxLayout(this);
    m_pOuterLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pOuterLayout->setSpacing(0);
    m_pOuterLayout->setContentsMargins(0, 0, 0, 0);
    auto* mainLayout = new QVBoxLayout();
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    m_pOuterLayout->addLayout(mainLayout);

    Qt::WindowFlags flags = Qt::SplashScreen;
    if (mode == 0)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setStyleSheet(QStringLiteral(
        "QDialog { border-width: 2px; border-style: solid; border-color: darkblue;}"));

    const QPixmap picture(QString::fromLatin1(kSplashPicture));
    const int w = picture.width();
    const int h = picture.height();
    const QRect screen = screenUnderCursor();
    // Centres by the picture's size: 600 x 400 on a 1920 x 1080 screen at the origin gives
    // position 660, 340. The four extra pixels each way make room for the 2 px border on both
    // sides.
    setGeometry(screen.left() + (screen.width() - w) / 2, screen.top() + (screen.height() - h) / 2,
                w + 4, h + 4);

    m_pScene = new QGraphicsScene(this);
    m_pScene->setBackgroundBrush(picture);
    // A fixed scene rectangle starting at 0, 0 keeps scene coordinates equal to picture pixels,
    // which the item positions below rely on.
    m_pScene->setSceneRect(0, 0, w, h);
    m_pView = new QGraphicsView(m_pScene, this);
    m_pView->setCacheMode(QGraphicsView::CacheBackground);
    m_pView->setOptimizationFlag(QGraphicsView::DontSavePainterState);
    m_pView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_pView->setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    m_pView->setDragMode(QGraphicsView::NoDrag);
    // Clicks on the picture reach the form, which decides whether they close it.
    m_pView->viewport()->installEventFilter(this);
    mainLayout->addWidget(m_pView);

    m_sVersion =
        s_paddedVersion ? GetZMVersionStrPadded(versionWord) : GetZMVersionStr(versionWord);
    auto* version = new ZMVersionItem(m_sVersion);
    const int advance = QFontMetrics(version->font()).horizontalAdvance(m_sVersion);
    // Right-aligns by the measured text width: with w 600 and an advance of 60 the item starts at
    // x 529, so a longer version grows to the left.
    version->setPos((w - 1) - advance - 10, h - 30);
    m_pScene->addItem(version);

    auto* contact = new ZMTextItem(tr(kMakerContact));
    // Both maker lines start at x 115, to the right of the logo at x 10; company stands 20 px
    // above contact.
    contact->setPos(115, h - 20);
    m_pScene->addItem(contact);
    auto* company = new ZMTextItem(tr(kMakerCompany));
    company->setPos(115, h - 40);
    m_pScene->addItem(company);
    auto* logo = new ZMVireloItem();
    logo->setPos(10, h - 40);
    m_pScene->addItem(logo);
}

void ZMSplashForm::mousePressEvent(QMouseEvent* event)
{
    QDialog::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && m_bCloseOnClick)
        close();
}

bool ZMSplashForm::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport sees the press before the form does; returning true ends its handling there, so
    // the view does not process a click that has just closed the form.
    if (watched == m_pView->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton && m_bCloseOnClick) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Destroy() is emitted while close() and the mouse handler that called it are still running, so a
// directly connected slot must not delete the form at once; deleteLater() waits for the event
// loop.
void ZMSplashForm::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    emit Destroy();
}
