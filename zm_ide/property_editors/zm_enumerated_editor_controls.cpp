#include "zm_ide/property_editors/zm_enumerated_editor_controls.h"

#include "zm_ide/property_editors/zm_value_editor_form.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTimer>

#include <vector>

namespace zm_value_editors {

enum class Filling
{
    Model,
    List,
    TextFunction,
    LineSamples,
    FillSamples
};

struct Entry
{
    const char* text;    // source text, translated in the QObject context; null: no text
    const char* picture; // resource path; null: no picture
};

struct EnumTable
{
    const char* className;
    Filling filling;
    LayoutKind layout;
    QSize size;
    QSize iconSize; // empty: the combo box's default
    std::vector<Entry> entries;
    QString (*text)(int) = nullptr; // the text function and its count of entries
    int count = 0;
};

} // namespace zm_value_editors

using namespace zm_value_editors;

namespace {

constexpr int kOpenListDelayMs = 300;
const QSize kH34(274, 34);
const QSize kV34(263, 34);
const QSize kV33(263, 33);
const QSize kS32(227, 32);
const QSize kIcon16(16, 16);

Entry text(const char* source)
{
    return {source, nullptr};
}

Entry picture(const char* path)
{
    return {nullptr, path};
}

std::vector<Entry> texts(std::initializer_list<const char*> sources)
{
    std::vector<Entry> entries;
    for (const char* source : sources)
        entries.push_back(text(source));
    return entries;
}

// Pictures path1 .. pathN of a numbered series, "<prefix><n>.png".
std::vector<Entry> numbered(std::vector<Entry> entries, const char* const* paths, int count)
{
    for (int i = 0; i < count; ++i)
        entries.push_back(picture(paths[i]));
    return entries;
}

const char* const kActuators[] = {
    ":/Items/Actuator/Actuator1.png",  ":/Items/Actuator/Actuator2.png",
    ":/Items/Actuator/Actuator3.png",  ":/Items/Actuator/Actuator4.png",
    ":/Items/Actuator/Actuator5.png",  ":/Items/Actuator/Actuator6.png",
    ":/Items/Actuator/Actuator7.png",  ":/Items/Actuator/Actuator8.png",
    ":/Items/Actuator/Actuator9.png",  ":/Items/Actuator/Actuator10.png",
    ":/Items/Actuator/Actuator11.png", ":/Items/Actuator/Actuator12.png",
    ":/Items/Actuator/Actuator13.png", ":/Items/Actuator/Actuator14.png",
    ":/Items/Actuator/Actuator15.png", ":/Items/Actuator/Actuator16.png",
    ":/Items/Actuator/Actuator17.png", ":/Items/Actuator/Actuator18.png",
    ":/Items/Actuator/Actuator19.png", ":/Items/Actuator/Actuator20.png",
    ":/Items/Actuator/Actuator21.png", ":/Items/Actuator/Actuator22.png",
    ":/Items/Actuator/Actuator23.png", ":/Items/Actuator/Actuator24.png",
    ":/Items/Actuator/Actuator25.png", ":/Items/Actuator/Actuator26.png"};
const char* const kIndicators1[] = {
    ":/Items/Actuator/Status_indicator1.png", ":/Items/Actuator/Status_indicator2.png",
    ":/Items/Actuator/Status_indicator3.png", ":/Items/Actuator/Status_indicator4.png"};
const char* const kIndicators2[] = {":/Items/Actuator/Status_indicator1.png",
                                    ":/Items/Actuator/Status_indicator5.png",
                                    ":/Items/Actuator/Status_indicator6.png"};
const char* const kLabels[] = {
    ":/Items/Labels_on_line/label1.png", ":/Items/Labels_on_line/label2.png",
    ":/Items/Labels_on_line/label3.png", ":/Items/Labels_on_line/label4.png",
    ":/Items/Labels_on_line/label5.png", ":/Items/Labels_on_line/label6.png",
    ":/Items/Labels_on_line/label7.png"};

// The drawn samples: five line styles or fourteen brush patterns, in the theme's colours.
std::vector<QIcon> samples(Filling filling, int theme, QSize form)
{
    const bool light = theme == 1;
    const bool lines = filling == Filling::LineSamples;
    QPixmap pixmap(form.width() - 10, lines ? 3 : form.height() - 3);
    const QColor ground =
        lines ? (light ? QApplication::palette().color(QPalette::Base) : QColor(Qt::black))
              : (light ? QColor(Qt::white) : QColor(Qt::black));
    const QColor ink = light ? QColor(Qt::black) : QColor(Qt::white);
    QPainter painter(&pixmap);
    std::vector<QIcon> icons;
    const int count = lines ? 5 : 14;
    for (int style = 1; style <= count; ++style) {
        pixmap.fill(ground);
        if (lines) {
            QPen pen(QBrush(ink), 3, Qt::PenStyle(style), Qt::SquareCap, Qt::BevelJoin);
            painter.setPen(pen);
            painter.drawLine(0, 1, form.width(), 1);
        } else {
            painter.fillRect(pixmap.rect(), QBrush(ink, Qt::BrushStyle(style)));
        }
        icons.push_back(QIcon(pixmap.copy()));
    }
    return icons;
}

void fill(ZMComboBox* box, const EnumTable& table, int theme, QObject* owner)
{
    if (table.filling == Filling::List || table.filling == Filling::TextFunction) {
        if (table.text) {
            for (int n = 0; n < table.count; ++n)
                box->addItem(table.text(n));
        } else {
            for (const Entry& entry : table.entries)
                box->addItem(QObject::tr(entry.text));
        }
        return;
    }
    auto* model = new QStandardItemModel(owner);
    if (table.filling == Filling::Model) {
        for (const Entry& entry : table.entries) {
            const QString caption = entry.text ? QObject::tr(entry.text) : QString();
            model->appendRow(entry.picture
                                 ? new QStandardItem(QIcon(QLatin1String(entry.picture)), caption)
                                 : new QStandardItem(caption));
        }
    } else {
        for (const QIcon& icon : samples(table.filling, theme, table.size))
            model->appendRow(new QStandardItem(icon, QString()));
    }
    box->setModel(model);
    if (!table.iconSize.isEmpty())
        box->setIconSize(table.iconSize);
}

} // namespace

ZMEnumeratedEditorControl::ZMEnumeratedEditorControl(const EnumTable& table, QWidget* parent,
                                                     int theme)
    : QWidget(parent)
{
    m_pComboBox = new ZMComboBox(this);
    m_pComboBox->setObjectName(QStringLiteral("comboBox"));
    BuildForm(this, table.className, table.size, table.layout, m_pComboBox);
    fill(m_pComboBox, table, theme, this);
}

void ZMEnumeratedEditorControl::SetValue(const QString& text)
{
    disconnect(m_pComboBox, &ZMComboBox::onCommitAndClose, this,
               &ZMEnumeratedEditorControl::onCommitAndClose);
    m_sGiven = text;
    m_pComboBox->setCurrentIndex(text.toInt());
    connect(m_pComboBox, &ZMComboBox::onCommitAndClose, this,
            &ZMEnumeratedEditorControl::onCommitAndClose);
    QTimer::singleShot(kOpenListDelayMs, this, [this] { m_pComboBox->showPopup(); });
}

QString ZMEnumeratedEditorControl::GetValue() const
{
    const int index = m_pComboBox->currentIndex();
    return index < 0 && !m_sGiven.isNull() ? m_sGiven : QString::number(index);
}

// --- Text functions.

QString ZMDetectorStateEditorControl::GetText(int n)
{
    static const char* const states[] = {QT_TRANSLATE_NOOP("QObject", "Not"),
                                         QT_TRANSLATE_NOOP("QObject", "Not defined, Not connected"),
                                         QT_TRANSLATE_NOOP("QObject", "On guard (Taken)"),
                                         QT_TRANSLATE_NOOP("QObject", "Disarmed (Removed)"),
                                         QT_TRANSLATE_NOOP("QObject", "Error"),
                                         QT_TRANSLATE_NOOP("QObject", "Malfunction"),
                                         QT_TRANSLATE_NOOP("QObject", "Attention"),
                                         QT_TRANSLATE_NOOP("QObject", "Fire, alarm")};
    if (n < 0 || n > 7)
        return QStringLiteral("(-1) ") + QObject::tr("Error");
    return QStringLiteral("(%1) ").arg(n) + QObject::tr(states[n]);
}

namespace {

QString oneOfThree(int n, const char* const (&names)[3])
{
    return n >= 0 && n < 3 ? QObject::tr(names[n]) : QObject::tr("Error");
}

} // namespace

QString ZMAlignmentVertEditorControl::GetText(int n)
{
    static const char* const names[3] = {QT_TRANSLATE_NOOP("QObject", "Top"),
                                         QT_TRANSLATE_NOOP("QObject", "Center"),
                                         QT_TRANSLATE_NOOP("QObject", "Bottom")};
    return oneOfThree(n, names);
}

QString ZMAlignmentHorzEditorControl::GetText(int n)
{
    static const char* const names[3] = {QT_TRANSLATE_NOOP("QObject", "Left"),
                                         QT_TRANSLATE_NOOP("QObject", "Center"),
                                         QT_TRANSLATE_NOOP("QObject", "Right")};
    return oneOfThree(n, names);
}

QString ZMPassTypeEditorControl::GetText(int n)
{
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("QObject", "Direct"), QT_TRANSLATE_NOOP("QObject", "Enter and Transfer"),
        QT_TRANSLATE_NOOP("QObject", "XOR"),    QT_TRANSLATE_NOOP("QObject", "OR"),
        QT_TRANSLATE_NOOP("QObject", "Add"),    QT_TRANSLATE_NOOP("QObject", "Multiply")};
    // The unknown pass type reads the same in every language.
    return n >= 0 && n < 6 ? QObject::tr(names[n]) : QStringLiteral("Error");
}

// --- The members, one table each.

#define ZM_TEXT_MEMBER(Class, layout, size, ...)                                                   \
    Class::Class(QWidget* parent)                                                                  \
        : ZMEnumeratedEditorControl(EnumTable{#Class, Filling::List, LayoutKind::layout, size,     \
                                              QSize(), texts({__VA_ARGS__})},                      \
                                    parent)                                                        \
    {                                                                                              \
    }

#define T(source) QT_TRANSLATE_NOOP("QObject", source)

ZM_TEXT_MEMBER(ZMContainerPartTypeEditorControl, V, kV34, T("No"), T("Hemisphere"), T("Cone"),
               T("Rounding"))
ZM_TEXT_MEMBER(ZMContainerRingTypeEditorControl, V, kV34, T("No"), T("Flat"), T("Rounded"))
ZM_TEXT_MEMBER(ZMGradientStyleEditorControl, V, kV34, T("No"), T("Horizontal Linear"),
               T("Vertical Linear"), T("Radial"))
ZM_TEXT_MEMBER(ZMBorderEdgeEditorControl, V, kV34, T("Flat edge"), T("Square edge"),
               T("Rounded edge"))
ZM_TEXT_MEMBER(ZMRotationPointEditorControl, V, kV33, T("Center"), T("Left Top"), T("Right Top"),
               T("Right Bottom"), T("Left Bottom"))
ZM_TEXT_MEMBER(ZMDirectionOfRotationEditorControl, V, kV33, T("Clockwise"), T("Counterclockwise"))
ZM_TEXT_MEMBER(ZMDateAndTimeEditorControl, V, kV33, T("Date"), T("Time"), T("Date and Time"))
ZM_TEXT_MEMBER(ZMProgressBarEdgeEditorControl, V, kV34, T("Flat edge"), T("Rounded edge"))
ZM_TEXT_MEMBER(ZMImageLocationEditorControl, V, kV34, T("On the left"), T("Above"),
               T("On the right"), T("Below"))
ZM_TEXT_MEMBER(ZMLayerActionEditorControl, H, QSize(274, 33), T("Hide"), T("Show"), T("Switch"))
ZM_TEXT_MEMBER(ZMPlaybackEditorControl, H, QSize(274, 33), T("Once"), T("Continuously"))
ZM_TEXT_MEMBER(ZMRotationTypeEditorControl, H, kV34, T("Rotation"), T("Turn at an angle"))
ZM_TEXT_MEMBER(ZMExecutionMethodEditorControl, V, kV34, T("In thread"), T("On call"))
ZM_TEXT_MEMBER(ZMTimeUnitsEditorControl, V, kV34, T("Seconds"), T("Minutes"), T("Hours"), T("Days"))
ZM_TEXT_MEMBER(ZMDateAndTimeFormatEditorControl, V, kV34, T("hh:mm:ss"), T("dd:hh:mm"),
               T("yyyy:MM:dd"), T("yyyy:MM:dd:hh"))
ZM_TEXT_MEMBER(ZMChartCurveTypeEditorControl, V, kV34, T("Line"), T("Spline"))
ZM_TEXT_MEMBER(ZMGroundingColorEditorControl, S, kS32, T("As an element"), T("Default"))
ZM_TEXT_MEMBER(ZMCoilEditorControl, S, kS32, T("Type 1"), T("Type 2"))
ZM_TEXT_MEMBER(ZMMarksEditorControl, S, kS32, T("No"), T("Type 1"), T("Type 2"), T("Type 3"))
ZM_TEXT_MEMBER(ZMLayoutEditorControl, S, kS32, T("Horizontal"), T("Vertical"))
ZM_TEXT_MEMBER(ZMProgressBarValueEditorControl, S, QSize(227, 36), T("Value"), T("Percent"))

ZMLinkingModeEditorControl::ZMLinkingModeEditorControl(QWidget* parent)
    : ZMEnumeratedEditorControl(
          EnumTable{"ZMLinkingModeEditorControl", Filling::List, LayoutKind::S, QSize(227, 33),
                    QSize(),
                    texts({T("Control only"), T("Control and indication"), T("Indication only")})},
          parent)
{
    setMinimumSize(227, 33);
}

ZMCheckboxTypeEditorControl::ZMCheckboxTypeEditorControl(QWidget* parent)
    : ZMEnumeratedEditorControl(EnumTable{"ZMCheckboxTypeEditorControl", Filling::List,
                                          LayoutKind::S, QSize(227, 36), QSize(),
                                          texts({T("Color"), T("Check mark")})},
                                parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

#define ZM_TEXT_FUNCTION_MEMBER(Class, layout, size, count)                                        \
    Class::Class(QWidget* parent)                                                                  \
        : ZMEnumeratedEditorControl(EnumTable{#Class,                                              \
                                              Filling::TextFunction,                               \
                                              LayoutKind::layout,                                  \
                                              size,                                                \
                                              QSize(),                                             \
                                              {},                                                  \
                                              &Class::GetText,                                     \
                                              count},                                              \
                                    parent)                                                        \
    {                                                                                              \
    }

ZM_TEXT_FUNCTION_MEMBER(ZMDetectorStateEditorControl, D, QSize(329, 39), 8)
ZM_TEXT_FUNCTION_MEMBER(ZMAlignmentVertEditorControl, V, kV33, 3)
ZM_TEXT_FUNCTION_MEMBER(ZMAlignmentHorzEditorControl, V, kV33, 3)
ZM_TEXT_FUNCTION_MEMBER(ZMPassTypeEditorControl, V, kV33, 2)

#define ZM_MODEL_MEMBER(Class, iconSize, entries)                                                  \
    Class::Class(QWidget* parent)                                                                  \
        : ZMEnumeratedEditorControl(                                                               \
              EnumTable{#Class, Filling::Model, LayoutKind::H, kH34, iconSize, entries}, parent)   \
    {                                                                                              \
    }

ZM_MODEL_MEMBER(ZMOpeningStyleEditorControl, QSize(2, 2), texts({T("No"), T("Yes")}))
ZM_MODEL_MEMBER(ZMDeviceOrientationEditorControl, kIcon16,
                (std::vector<Entry>{{T("Horizontal"), ":/Items/Actuator/Orientation1.png"},
                                    {T("Vertical"), ":/Items/Actuator/Orientation2.png"}}))
ZM_MODEL_MEMBER(ZMActuatorTypeEditorControl, kIcon16, numbered({}, kActuators, 15))
ZM_MODEL_MEMBER(ZMActuatorType2EditorControl, kIcon16, numbered({}, kActuators + 15, 11))
ZM_MODEL_MEMBER(ZMStatusIndicator1EditorControl, kIcon16,
                numbered({text(T("No"))}, kIndicators1, 4))
ZM_MODEL_MEMBER(ZMStatusIndicator2EditorControl, kIcon16,
                numbered({text(T("No"))}, kIndicators2, 3))
ZM_MODEL_MEMBER(ZMLineLabelEditorControl, kIcon16, numbered({text(T("No"))}, kLabels, 7))

ZMFormatEditorControl::ZMFormatEditorControl(QWidget* parent)
    : ZMEnumeratedEditorControl(
          EnumTable{"ZMFormatEditorControl", Filling::Model, LayoutKind::H, QSize(274, 33),
                    QSize(2, 2),
                    texts({T("Float"), T("Integer"), T("Integer (HEX)"), T("Binary")})},
          parent)
{
}

ZMBorderStyleEditorControl::ZMBorderStyleEditorControl(int theme, QWidget* parent)
    : ZMEnumeratedEditorControl(
          EnumTable{
              "ZMBorderStyleEditorControl", Filling::LineSamples, LayoutKind::H, kH34, kH34, {}},
          parent, theme)
{
}

ZMFillingStyleEditorControl::ZMFillingStyleEditorControl(int theme, QWidget* parent)
    : ZMEnumeratedEditorControl(EnumTable{"ZMFillingStyleEditorControl",
                                          Filling::FillSamples,
                                          LayoutKind::H,
                                          QSize(258, 34),
                                          QSize(258, 34),
                                          {}},
                                parent, theme)
{
    layout()->itemAt(0)->layout()->setSpacing(6);
}
