#include "screens/base/zm_screen_item_cursors.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QTransform>

namespace zm_screen_cursors {

namespace {

const QPixmap& image(const char* path)
{
    // One cache per image, filled at first use.
    static QHash<QString, QPixmap> cache;
    const QString key = QString::fromLatin1(path);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QPixmap(key));
    return *it;
}

} // namespace

QCursor HandPointing()
{
    static const QCursor cursor(image(":/Cursors/hand_pointing.png"), 10, 4);
    return cursor;
}

QCursor HandGrabbing()
{
    static const QCursor cursor(image(":/Cursors/hand_grabbing.png"), 16, 6);
    return cursor;
}

QCursor TurnedArrow(Arrow arrow, double angle)
{
    const char* path = arrow == Arrow::Horizontal ? ":/Cursors/arrow_w.png"
                       : arrow == Arrow::Vertical ? ":/Cursors/arrow_n.png"
                                                  : ":/Cursors/arrow_nw.png";
    const int box = arrow == Arrow::Diagonal ? 20 : 24;
    const QPixmap turned = image(path)
                               .transformed(QTransform().rotate(angle), Qt::FastTransformation)
                               .scaled(box, box, Qt::KeepAspectRatio, Qt::FastTransformation);
    return QCursor(turned, box / 2, box / 2);
}

} // namespace zm_screen_cursors
