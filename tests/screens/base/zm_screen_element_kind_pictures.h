#pragma once

// The drawing of every screen element kind, held against a picture its author approved once: each
// kind of the type-id table is built with its defaults as the runtime builds it, rendered by a
// scene on white at its default size, and compared with its PNG in tests/data/screens/kind_pictures
// ("<id>.png", a library kind's "library_<id>.png"). A kind without an approved picture, or drawn
// otherwise than its picture, fails by id with the painted picture written beside the test
// program's working folder and the command that approves it:
//
//   ZM_APPROVE_KIND_PICTURES=211 <build>/tests/screens/tst_zm_screen_element_kinds_rtm
//   --gtest_filter='*ApprovedPicture*'
//
// (a list of ids separated by commas, or "all"), which writes the painted pictures of those kinds
// as their approved ones into the source tree; look at each before committing it.

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "tests/screens/base/zm_screen_element_kinds_completeness.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

namespace zm_test {

// The kinds whose drawing no picture can hold, with the reason.
inline const std::initializer_list<KindWithout> kKindsWithoutApprovedPicture = {
    {17, false, "shows the wall clock's date and time, which the item reads itself"},
    {ZMScreenElementTypeIds::Chart, false, "its time axis ends at the wall clock's time"},
};

inline QString kindPictureName(const ZMScreenElementTypeInfo& row)
{
    return (row.library ? QStringLiteral("library_") : QString()) + QString::number(row.id) +
           QStringLiteral(".png");
}

inline QString approvedKindPicturesFolder()
{
    return QStringLiteral(ZM_SOURCE_DIR "/tests/data/screens/kind_pictures");
}

// Whether ZM_APPROVE_KIND_PICTURES names the kind (by its id) or is "all".
inline bool approvalAsked(const ZMScreenElementTypeInfo& row)
{
    const QString asked = QString::fromLocal8Bit(qgetenv("ZM_APPROVE_KIND_PICTURES"));
    return asked == QLatin1String("all") ||
           asked.split(QLatin1Char(','), Qt::SkipEmptyParts).contains(QString::number(row.id));
}

// How far two pictures of one size are apart: the pixels more than two levels off in a channel
// (antialiasing rounds an edge pixel of the same drawing at most that far), and the most any
// channel is off.
struct PictureDifference
{
    int pixels = 0;
    int most = 0;
};

inline PictureDifference pictureDifference(const QImage& a, const QImage& b)
{
    PictureDifference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int off =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            d.most = std::max(d.most, off);
            d.pixels += off > 2;
        }
    return d;
}

// The kind's element with its defaults and the program's item over it, at (10, 10) at its default
// size in a scene with a margin of 10, rendered on white; null for a kind the program cannot build.
inline QImage paintKind(const ZMScreenElementTypeInfo& row, long id)
{
    std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Screen_Graphics_Item, id, QStringLiteral("I"), row.id,
        row.LibraryName(), false));
    IZMScreenBaseGraphicsItemInterface* item =
        ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(row.id, row.LibraryName(), {}, nullptr);
    if (!item)
        return QImage();
    auto* holder = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element.get());
    item->setHolder(holder);
    const QSizeF size = row.DefaultSize();
    item->setRect(QRectF(QPointF(10, 10), size));
    if (holder)
        holder->SetGraphicsElement(item);
    QImage image;
    {
        QGraphicsScene scene(0, 0, size.width() + 20, size.height() + 20);
        scene.addItem(item->GetGraphicsItem());
        image = QImage(scene.sceneRect().size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, scene.sceneRect(), scene.sceneRect());
        painter.end();
        if (holder)
            holder->SetGraphicsElement(nullptr);
    } // the scene deletes the item
    return image;
}

inline std::string approveHint(const ZMScreenElementTypeInfo& row, const QString& painted)
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return ("look at the painted picture " + painted +
            " and, when it is right, approve it with\n  " +
            "ZM_APPROVE_KIND_PICTURES=" + QString::number(row.id) + " " + program +
            " --gtest_filter='*ApprovedPicture*'\nthen commit " + approvedKindPicturesFolder() +
            "/" + kindPictureName(row))
        .toStdString();
}

inline void expectEveryKindPaintsItsApprovedPicture()
{
    ensureApplication();
    const QString paintedFolder = QDir::current().absoluteFilePath(QStringLiteral("kind_pictures"));
    QDir().mkpath(paintedFolder);
    long id = 900000;
    for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
        SCOPED_TRACE(testing::Message() << (row.library ? "library id " : "id ") << row.id);
        if (std::any_of(kKindsWithoutApprovedPicture.begin(), kKindsWithoutApprovedPicture.end(),
                        [&](const KindWithout& kind) {
                            return kind.id == row.id && kind.library == row.library;
                        }))
            continue;
        const QImage shown = paintKind(row, ++id);
        ASSERT_FALSE(shown.isNull()) << "the program builds no item of the kind";
        const QString approvedPath = approvedKindPicturesFolder() + "/" + kindPictureName(row);
        const QString paintedPath = paintedFolder + "/" + kindPictureName(row);
        if (approvalAsked(row)) {
            ASSERT_TRUE(shown.save(approvedPath)) << "cannot write " << approvedPath.toStdString();
            continue;
        }
        const QImage approved(approvedPath);
        if (approved.isNull()) {
            shown.save(paintedPath);
            ADD_FAILURE() << "no approved picture of the kind (" << approvedPath.toStdString()
                          << "): " << approveHint(row, paintedPath);
            continue;
        }
        const QImage expected = approved.convertToFormat(QImage::Format_ARGB32);
        if (expected.size() != shown.size()) {
            shown.save(paintedPath);
            ADD_FAILURE() << "painted at " << shown.width() << " x " << shown.height()
                          << ", approved at " << expected.width() << " x " << expected.height()
                          << ": " << approveHint(row, paintedPath);
            continue;
        }
        const PictureDifference d = pictureDifference(expected, shown);
        if (d.pixels > 0) {
            shown.save(paintedPath);
            ADD_FAILURE() << d.pixels << " pixels differ from the approved picture (up to "
                          << d.most
                          << " levels): the kind is drawn otherwise; if the new drawing is meant, "
                          << approveHint(row, paintedPath);
        }
    }
}

} // namespace zm_test
