#include "zm_ide/settings_program/zm_ide_program_settings.h"

#include <cstring>

namespace zm_ide {

namespace {

constexpr char kDefaultFontFamily[] = "PT Astra Fact";

// QColor's stream layout of Qt 5: spec, then alpha and three or four components.
struct ColorSlot
{
    std::int32_t spec;
    std::uint16_t values[5];
};

} // namespace

std::int32_t ProgramSettings::i32(std::size_t offset) const
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | m_Image[offset + i];
    return static_cast<std::int32_t>(value);
}

void ProgramSettings::setI32(std::size_t offset, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        m_Image[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void ProgramSettings::setF64(std::size_t offset, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        m_Image[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

double ProgramSettings::GetEditorSTFontSize() const
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | m_Image[2946 + i];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString ProgramSettings::GetEditorSTFontFamily() const
{
    const char* text = reinterpret_cast<const char*>(&m_Image[2954]);
    return QString::fromUtf8(text, static_cast<int>(strnlen(text, 256)));
}

void ProgramSettings::setFamily(std::size_t offset, const QString& family)
{
    std::memset(&m_Image[offset], 0, 256);
    const QByteArray utf8 = family.toUtf8();
    std::memcpy(&m_Image[offset], utf8.constData(), std::min<std::size_t>(utf8.size(), 255));
}

QColor ProgramSettings::color(std::size_t offset) const
{
    ColorSlot slot{i32(offset), {}};
    for (int i = 0; i < 5; ++i)
        slot.values[i] = static_cast<std::uint16_t>(m_Image[offset + 4 + 2 * i] |
                                                    (m_Image[offset + 5 + 2 * i] << 8));
    QColor result;
    const auto& v = slot.values;
    switch (slot.spec) {
    case QColor::Rgb:
        result.setRgba64(QRgba64::fromRgba64(v[1], v[2], v[3], v[0]));
        break;
    case QColor::Hsv:
        result.setHsvF(v[1] == 0xffff ? -1 : v[1] / 36000.0, v[2] / 65535.0, v[3] / 65535.0,
                       v[0] / 65535.0);
        break;
    case QColor::Cmyk:
        result.setCmykF(v[1] / 65535.0, v[2] / 65535.0, v[3] / 65535.0, v[4] / 65535.0,
                        v[0] / 65535.0);
        break;
    case QColor::Hsl:
        result.setHslF(v[1] == 0xffff ? -1 : v[1] / 36000.0, v[2] / 65535.0, v[3] / 65535.0,
                       v[0] / 65535.0);
        break;
    default:
        break;
    }
    return result;
}

void ProgramSettings::setColor(std::size_t offset, const QColor& value)
{
    std::uint16_t v[5] = {0, 0, 0, 0, 0};
    std::int32_t spec = QColor::Invalid;
    if (value.isValid()) {
        // Stored as RGB whatever the colour's own model: every reader takes RGB back exactly.
        const QRgba64 rgba = value.rgba64();
        spec = QColor::Rgb;
        v[0] = rgba.alpha();
        v[1] = rgba.red();
        v[2] = rgba.green();
        v[3] = rgba.blue();
    }
    setI32(offset, spec);
    for (int i = 0; i < 5; ++i) {
        m_Image[offset + 4 + 2 * i] = static_cast<std::uint8_t>(v[i]);
        m_Image[offset + 5 + 2 * i] = static_cast<std::uint8_t>(v[i] >> 8);
    }
    m_Image[offset + 14] = 0;
    m_Image[offset + 15] = 0;
}

int ProgramSettings::GetThemeInTheProgram() const
{
    const int start = GetTmpThemeInTheProgram();
    return start != -1 ? start : GetCurrentThemeInTheProgram();
}

void ProgramSettings::SetThemeInTheProgram(int theme)
{
    if (theme == GetCurrentThemeInTheProgram())
        return;
    if (GetTmpThemeInTheProgram() == -1)
        SetTmpThemeInTheProgram(GetCurrentThemeInTheProgram());
    setI32(5, theme);
}

void ProgramSettings::SetDefault()
{
    setU8(0, 10);
    setI32(1, -1);
    setI32(5, 0);
    setU8(9, 1);
    setU8(10, 1);
    setU8(11, 10);
    setU8(12, 0);
    setU8(13, 0);
    setColor(14, Qt::blue);
    setColor(30, Qt::blue);
    setColor(46, QColor(35, 29, 30));
    setColor(62, Qt::darkGray);
    setI32(78, 10);
    setI32(82, 0);
    setU8(86, 32);
    setI32(167, 0);
    setU8(171, 1);
    setU8(172, 1);
    setI32(173, 3);
    setI32(177, 50);
    setU8(181, 2);
    for (std::size_t offset = 182; offset <= 186; ++offset)
        setU8(offset, 1);
    setU8(187, 0);
    setU8(2932, 2);
    for (std::size_t offset = 2933; offset <= 2936; ++offset)
        setU8(offset, 1);
    setU8(2937, 0);
    setI32(2938, 1);
    setI32(2942, 4);
    setF64(2946, 10.0);
    setFamily(2954, QString::fromLatin1(kDefaultFontFamily));
}

void ProgramSettings::SetEditorFBDScheme(int scheme)
{
    if (scheme < 0 || scheme > 3)
        return;
    const bool light = scheme < 2;
    setColor(87, QColor(85, 85, 83));
    setColor(103, light ? QColor(Qt::white) : QColor(Qt::black));
    setColor(119, QColor(94, 137, 206));
    setColor(135, light ? QColor(Qt::black) : QColor(Qt::white));
    setColor(151, Qt::white);
}

QByteArray ProgramSettings::Image() const
{
    return QByteArray(reinterpret_cast<const char*>(m_Image.data()), int(kImageSize));
}

void ProgramSettings::OverwriteImage(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > int(kImageSize))
        return;
    std::memcpy(m_Image.data(), bytes.constData(), std::size_t(bytes.size()));
}

} // namespace zm_ide
