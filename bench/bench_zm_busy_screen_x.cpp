// The two programs of the busy screen on a real X server (bench/bench_zm_busy_screen_x.sh):
//
//   bench_zm_busy_screen_x --write-project FILE   a runtime project of a workstation (200 ms)
//       whose start screen holds 1,000 heading-and-value texts on a grid, each with its value
//       linked to one of ten variables, each variable following a sine generator of its own, so
//       that every text changes in every cycle;
//   bench_zm_busy_screen_x --write-still-project FILE  the same screen with values that never
//       change (no generators), for pictures of the screen to compare;
//   bench_zm_busy_screen_x --plain SECONDS         the yardstick: a plain Qt program, full screen,
//       a QGraphicsView of the same size and flags holding for every text a framed rectangle
//       with a heading and a value QGraphicsSimpleTextItem in the same places, whose value texts
//       are set anew every 200 ms from the same sines. It ends after SECONDS and prints
//       "cycles C painted P": a run whose view painted in fewer than nine cycles of ten fails
//       (exit 1);
//   bench_zm_busy_screen_x --grab FILE.png         the whole display, as a picture;
//   bench_zm_busy_screen_x --compare A.png B.png   how many pixels of two pictures differ (exit 0
//       when none does).

#include "bench/zm_bench_busy_screen.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_project_settings.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "zm_common/values/zm_converters_helper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using T = ZMElementType;
constexpr int kItems = 1000;
constexpr int kVariables = 10;
constexpr int kHeadingAndValue = 18;
constexpr int kCycleMs = 200;
// The sines: A (sin + 1) with amplitude A 10, periods of 10 s and a little more for each further
// variable.
constexpr double kAmplitude = 10;
constexpr int kFirstPeriodMs = 10000;
constexpr int kPeriodStepMs = 700;
constexpr int kRealFormat = 2;
constexpr QSize kScreenSize(1500, 1000);

// 25 columns of 40 rows, each text wide enough for its number on one line.
QRectF rectOf(int i)
{
    return QRectF((i % 25) * 60, (i / 25) * 25, 58, 23);
}

ZMCoreBaseElement* add(ChildElements_sp_t& top, ZMCoreBaseElement* parent, T type)
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
    if (parent)
        parent->Add(element);
    else
        top.append(QSharedPointer<ZMCoreBaseElement>(element));
    return element;
}

// Variable n: its sine, or with still a value of its own that never changes.
ZMCoreVariableElement* sineVariable(ChildElements_sp_t& top, ZMCoreBaseElement* channels,
                                    ZMCoreBaseElement* generators, int n, bool still)
{
    auto* variable = dynamic_cast<ZMCoreVariableElement*>(add(top, channels, T::Channel));
    variable->GetSettings().setDimension(dtLREAL);
    variable->GetSettings().setInitialValue(QString::number(1.23456 * (n + 1)));
    if (still)
        return variable;
    auto* generator = dynamic_cast<ZMCoreGeneratorElement*>(add(top, generators, T::Generator1));
    ZMGeneratorSettings& s = generator->GetSettings();
    s.setAmplitude(kAmplitude);
    s.SetPeriodMS(kFirstPeriodMs + n * kPeriodStepMs);
    // Real values: the texts change in every cycle.
    s.setFormat(kRealFormat);
    variable->GetSettings().GetLinks().AddLink(variable->GetID(), generator->GetID(),
                                               ZMLinkType::property, tdIN, dtLREAL, false,
                                               QString(), QString(), QString(), true);
    s.GetLinks().AddLink(generator->GetID(), variable->GetID(), ZMLinkType::property, tdOUT,
                         dtLREAL, false, QString(), QString(), QString(), true);
    return variable;
}

bool writeProject(const QString& path, bool still)
{
    ChildElements_sp_t top;
    ZMCoreBaseElement* arm = add(top, add(top, nullptr, T::Objects), T::ARM);
    ZMARMSettings& station = dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings();
    station.setRecalculationPeriod(kCycleMs);
    // Started without a log-in, as the demo project is.
    station.setDisablePasswordSystem(true);
    ZMCoreBaseElement* channels = add(top, arm, T::Channels);
    ZMCoreBaseElement* generators =
        add(top, add(top, add(top, nullptr, T::Sources_Destinations), T::Generator_Source),
            T::Group_Generators);
    std::vector<ZMCoreVariableElement*> variables;
    for (int n = 0; n < kVariables; ++n)
        variables.push_back(sineVariable(top, channels, generators, n, still));

    auto* screen =
        dynamic_cast<ZMCoreScreenElement*>(add(top, add(top, arm, T::Graphic_Objects), T::Screen));
    screen->GetSettings().setSetAsStart(true);
    screen->GetSettings().setSize(kScreenSize);
    const QString params = ZMConvertersHelper::GetDefaultParams(
        dtLREAL, dtLREAL, ZMProcessing::No, QStringLiteral("0"), QStringLiteral("0"),
        QStringLiteral("0=0"));
    for (int i = 0; i < kItems; ++i) {
        ZMScreenBaseGraphicsItemElement* holder =
            ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                screen, T::Screen_Graphics_Item, kHeadingAndValue, QString(), {}, false, nullptr);
        const QRectF r = rectOf(i);
        holder->SetLeft(r.left());
        holder->SetTop(r.top());
        holder->SetWidth(r.width());
        holder->SetHeight(r.height());
        screen->Add(holder);
        auto* text =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_HeadingAndValue>*>(
                holder);
        ZMCoreVariableElement* variable = variables[std::size_t(i % kVariables)];
        text->GetSettings().m_Value.AddLink(text->GetID(), variable->GetID(), ZMLinkType::property,
                                            tdIN, dtLREAL, false, QStringLiteral("Value | Value"),
                                            params, QString(), true);
        variable->GetSettings().GetLinks().AddLink(
            variable->GetID(), text->GetID(), ZMLinkType::property, tdOUT, dtDINT, false,
            QStringLiteral("Value | Value"), QString(), QString(), true);
    }
    QString error;
    const bool written = ZMRuntimeProjectWriter::Export(top, ZMProjectSettings(), path, &error);
    if (!written)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return written;
}

int runPlain(int seconds)
{
    int argc = 1;
    char name[] = "bench_zm_busy_screen_x";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QGraphicsScene scene(QRectF(QPointF(0, 0), kScreenSize));
    QMainWindow window;
    auto* view = new QGraphicsView(&scene);
    zm_bench::SetUpAsScreenView(*view);
    view->setStyleSheet(QStringLiteral("QGraphicsView { border: 0px; }"));
    window.setCentralWidget(view);
    zm_bench::PaintCounter counter;
    view->viewport()->installEventFilter(&counter);

    const std::vector<QGraphicsSimpleTextItem*> values =
        zm_bench::AddPlainTexts(scene, kItems, rectOf);
    const ZMTextSettings_HeadingAndValue s;
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.showFullScreen();

    QElapsedTimer clock;
    clock.start();
    long cycles = 0;
    long paintedCycles = 0;
    long paintsBefore = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        paintedCycles += cycles > 0 && counter.paints > paintsBefore;
        paintsBefore = counter.paints;
        ++cycles;
        const double t = double(clock.elapsed());
        for (int i = 0; i < kItems; ++i) {
            const int n = i % kVariables;
            const double period = kFirstPeriodMs + n * kPeriodStepMs;
            const double v = kAmplitude * (std::sin(2 * M_PI * t / period) + 1);
            values[std::size_t(i)]->setText(zm_text_paint::NumberText(v, s.Format()));
        }
        if (t >= seconds * 1000.0)
            application.quit();
    });
    timer.start(kCycleMs);
    QApplication::exec();
    std::printf("cycles %ld painted %ld\n", cycles - 1, paintedCycles);
    return paintedCycles * 10 >= (cycles - 1) * 9 && cycles > 1 ? 0 : 1;
}

int compare(const QString& a, const QString& b)
{
    const QImage one = QImage(a).convertToFormat(QImage::Format_RGB32);
    const QImage two = QImage(b).convertToFormat(QImage::Format_RGB32);
    if (one.isNull() || two.isNull() || one.size() != two.size()) {
        std::printf("the pictures cannot be compared (unreadable or of other sizes)\n");
        return 2;
    }
    long differing = 0;
    QRect where;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            if (one.pixel(x, y) != two.pixel(x, y)) {
                if (differing < 5)
                    std::printf("(%d, %d): %08x and %08x\n", x, y, one.pixel(x, y),
                                two.pixel(x, y));
                ++differing;
                where |= QRect(x, y, 1, 1);
            }
    std::printf("%ld pixels differ, within (%d, %d) to (%d, %d)\n", differing, where.left(),
                where.top(), where.right(), where.bottom());
    return differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool still = argc == 3 && std::strcmp(argv[1], "--write-still-project") == 0;
    if (still || (argc == 3 && std::strcmp(argv[1], "--write-project") == 0)) {
        // Writing needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        return writeProject(QString::fromLocal8Bit(argv[2]), still) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--plain") == 0)
        return runPlain(std::atoi(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0)
        return compare(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "--grab") == 0) {
        QGuiApplication application(argc, argv);
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    std::fprintf(stderr,
                 "usage: %s --write-project FILE | --write-still-project FILE | --plain SECONDS | "
                 "--grab FILE.png | --compare A.png B.png\n",
                 argv[0]);
    return 2;
}
