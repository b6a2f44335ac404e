// The recolouring of the fire-alarm symbols' pictures: the state's colours land on the digit runs
// the picture's first "defs" id names and nowhere else, any state can follow any other, and the
// rendered picture shows the state's background and image colours.

#include "screens/graphics_items/zm_detector_recolouring.h"

#include "screens/graphics_items_settings/zm_detector_settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDomDocument>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_detector_recolouring";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// A picture of the bus symbol's layout: the square background and one stroked path.
QByteArray picture(const char* defsId,
                   const char* pathStyle = "fill:none;stroke:#cccccc;stroke-width:4")
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
                      "<defs id=\"") +
           defsId +
           "\"/><rect x=\"0\" y=\"0\" width=\"32\" height=\"32\" "
           "style=\"fill:#000000;fill-opacity:1;fill-rule:evenodd;stroke:#cccccc;stroke-width:2\"/>"
           "<path d=\"M 16 4 L 16 28\" style=\"" +
           pathStyle + "\"/></svg>";
}

// The style attributes of the document, in document order.
QStringList styles(const QByteArray& svg)
{
    QDomDocument document;
    document.setContent(svg, false);
    QStringList out;
    for (const char* kind : {"rect", "path"}) {
        const QDomNodeList list = document.elementsByTagName(kind);
        for (int i = 0; i < list.size(); ++i)
            out << list.item(i).toElement().attribute("style");
    }
    return out;
}

QImage rendered(const QByteArray& svg)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, 32, 32));
    return image;
}

class DetectorRecolouringTest : public ::testing::Test
{
protected:
    void SetUp() override { ensureApplication(); }
    ZMDetectorSettings m_Settings;
};

TEST_F(DetectorRecolouringTest, StateColoursLandOnTheRunsTheTableNames)
{
    const QByteArray bus = RecolourDetectorSvg(picture("defs3991"), m_Settings, 0);
    EXPECT_EQ(
        styles(bus),
        QStringList({"fill:#FFFFFF;fill-opacity:1;fill-rule:evenodd;stroke:#000000;stroke-width:2",
                     "fill:none;stroke:#000000;stroke-width:4"}));
    // Outside 0 to 7 is state 0.
    EXPECT_EQ(RecolourDetectorSvg(picture("defs3991"), m_Settings, 8), bus);
    EXPECT_EQ(RecolourDetectorSvg(picture("defs3991"), m_Settings, -1), bus);
    // Any state can follow any other: state 4, then 0, gives state 0's picture.
    const QByteArray alarm = RecolourDetectorSvg(picture("defs3991"), m_Settings, 4);
    EXPECT_EQ(styles(alarm)[0].mid(6, 6), "FF0000");
    EXPECT_EQ(styles(alarm)[0].mid(54, 6), "0000FF");
    EXPECT_EQ(RecolourDetectorSvg(alarm, m_Settings, 0), bus);
    EXPECT_EQ(RecolourDetectorSvg(bus, m_Settings, 0), bus);

    // The thermal picture's path keeps its fill; only its stroke follows the image colour.
    const QByteArray thermal = RecolourDetectorSvg(
        picture("defs9661", "fill:#550000;fill-opacity:1;stroke:#cccccc;stroke-width:4"),
        m_Settings, 7);
    EXPECT_EQ(styles(thermal)[1], "fill:#550000;fill-opacity:1;stroke:#FFCC00;stroke-width:4");

    // An unknown id keeps its colours but is written back; what is no XML stays empty.
    const QByteArray unknown = RecolourDetectorSvg(picture("defs-other"), m_Settings, 4);
    EXPECT_EQ(styles(unknown), styles(picture("defs-other")));
    EXPECT_TRUE(unknown.startsWith("<svg"));
    EXPECT_TRUE(RecolourDetectorSvg(QByteArray(), m_Settings, 3).isEmpty());
    // A style shorter than an offset is left as it is.
    const QByteArray shortStyle =
        RecolourDetectorSvg(picture("defs3991", "fill:none"), m_Settings, 0);
    EXPECT_EQ(styles(shortStyle)[1], "fill:none");
}

// A translucent pair colour writes its opaque digits: nine characters over a six-digit run would
// shift every later run of the style, and the next paint would write into the wrong places.
TEST_F(DetectorRecolouringTest, ATranslucentColourWritesItsDigitsWithoutShiftingTheRuns)
{
    QList<ZMDetectorSettings::ColorPair> colours = m_Settings.Colors();
    colours[5] = {QColor(0, 0, 255, 128), QColor(0, 255, 0, 0)};
    m_Settings.setColors(colours);
    const QByteArray translucent = RecolourDetectorSvg(picture("defs3991"), m_Settings, 5);
    EXPECT_EQ(
        styles(translucent),
        QStringList({"fill:#00FF00;fill-opacity:1;fill-rule:evenodd;stroke:#0000FF;stroke-width:2",
                     "fill:none;stroke:#0000FF;stroke-width:4"}));
    EXPECT_EQ(RecolourDetectorSvg(translucent, m_Settings, 0),
              RecolourDetectorSvg(picture("defs3991"), m_Settings, 0));
}

TEST_F(DetectorRecolouringTest, ColourTextsAndTheRenderedPicture)
{
    // An opaque colour is its six digits; any other keeps its alpha in the nine-character form.
    const std::pair<QColor, const char*> texts[] = {
        {QColor(18, 52, 86), "123456"},
        {QColor(Qt::white), "FFFFFF"},
        {QColor(255, 255, 0), "FFFF00"},
        {QColor(255, 0, 0), "FF0000"},
        {QColor(255, 0, 0, 128), "#80FF0000"},
        {QColor(0, 0, 0, 0), "#00000000"},
        {QColor(255, 255, 255, 254), "#FEFFFFFF"},
    };
    for (const auto& [colour, text] : texts)
        EXPECT_EQ(ColorToSVGString(colour), text) << colour.name(QColor::HexArgb).toStdString();

    QList<ZMDetectorSettings::ColorPair> colours = m_Settings.Colors();
    colours[6] = {QColor(0, 0, 255), QColor(0, 255, 0)};
    m_Settings.setColors(colours);
    const QImage attention = rendered(RecolourDetectorSvg(picture("defs3991"), m_Settings, 6));
    EXPECT_EQ(attention.pixelColor(6, 10), QColor(0, 255, 0));  // background
    EXPECT_EQ(attention.pixelColor(16, 16), QColor(0, 0, 255)); // the symbol's stroke
    const QImage quiet = rendered(RecolourDetectorSvg(picture("defs3991"), m_Settings, 0));
    EXPECT_EQ(quiet.pixelColor(6, 10), QColor(Qt::white));
    EXPECT_EQ(quiet.pixelColor(16, 16), QColor(Qt::black));
}

} // namespace
