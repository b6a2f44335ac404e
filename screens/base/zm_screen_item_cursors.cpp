#include "screens/base/zm_screen_item_cursors.h"

#include <QHash>
#include <QPair>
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
    // Every step of a drag places the dots of every dragged item again, eight arrows each, at
    // angles that rarely change: turning and scaling the pictures each time costs most of a
    // frame with a few hundred items, so the cursors are kept per arrow and exact angle. The
    // cache is emptied when it grows past what an editing session plausibly uses.
    static QHash<QPair<int, double>, QCursor> cache;
    const QPair<int, double> key(int(arrow), angle == 0 ? 0.0 : angle); // -0 and 0 alike
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    if (cache.size() >= 4096)
        cache.clear();
    const char* path = arrow == Arrow::Horizontal ? ":/Cursors/arrow_w.png"
                       : arrow == Arrow::Vertical ? ":/Cursors/arrow_n.png"
                                                  : ":/Cursors/arrow_nw.png";
    const int box = arrow == Arrow::Diagonal ? 20 : 24;
    const QPixmap turned = image(path)
                               .transformed(QTransform().rotate(angle), Qt::FastTransformation)
                               .scaled(box, box, Qt::KeepAspectRatio, Qt::FastTransformation);
    return *cache.insert(key, QCursor(turned, box / 2, box / 2));
}

} // namespace zm_screen_cursors
