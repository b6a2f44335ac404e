/*
 * Reads and writes preferences directly in a byte image, assembling numbers, colours and font
 * names at fixed offsets instead of keeping separate members. SetDefault and SetEditorFBDScheme
 * each fill their own part of the image, so a new record needs both before its colours and fonts
 * are complete. A stored image is then laid over it with OverwriteImage, and BoundStoredNumbers
 * can repair what was loaded. Since the offsets are the storage format, moving a field would make
 * existing images read wrongly.
 */
#include "zm_ide/settings_program/zm_ide_program_settings.h"

#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zm_ide {

namespace {

constexpr char kDefaultFontFamily[] = "PT Astra Fact";

// QColor's stream layout of Qt 5: the colour model (Rgb, Hsv, Cmyk, ...), then alpha and three or
// four components.
struct ColorSlot
{
    std::int32_t model;
    std::uint16_t values[5];
};

// A slot is 4 bytes of model, five components of 2 bytes each and 2 unused bytes, so the unused
// pair starts at 14.
constexpr std::size_t kColorSlotSize = 16;
constexpr std::size_t kColorSlotUnused = 14;
constexpr std::size_t kFamilySize = 256;

// The runs of colour slots in the image: first offset and number of slots.
constexpr struct
{
    std::size_t first;
    std::size_t count;
} kColorSlotRuns[] = {{14, 4}, {87, 5}, {188, 16}, {2292, 40}};

// The family names: the ST editor's and the one of each of the seven FBD font slots.
constexpr std::size_t kFontSlotFirst = 444;
// 8 bytes of point size and 256 of family name. Seven slots from 444 end at 444 + 7 * 264 = 2292,
// exactly where the last run of colour slots begins.
constexpr std::size_t kFontSlotSize = 264;
constexpr std::size_t kFontSlotCount = 7;
constexpr std::size_t kFontSlotFamily = 8;
constexpr std::size_t kEditorSTFamily = 2954;

} // namespace

// Builds the number from its highest byte down, so the result does not depend on the host's byte
// order, and odd offsets such as 1 or 5 need no aligned access. The bytes 0A 00 00 00 give 10;
// four FF bytes give -1.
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

// The double's bit pattern is stored lowest byte first. 10.0 is 0x4024000000000000, so at offset
// 2946 six zero bytes are followed by 24 and 40. fontSize reverses this.
void ProgramSettings::setF64(std::size_t offset, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        m_Image[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

double ProgramSettings::GetEditorSTFontSize() const
{
    return fontSize(2946);
}

QString ProgramSettings::GetEditorSTFontFamily() const
{
    // The bound of 256 stops the read at the end of the slot when no zero byte ends the name. This
    // slot is the last field, 2954 + 256 = 3210, so reading on would leave the image.
    const char* text = reinterpret_cast<const char*>(&m_Image[2954]);
    return QString::fromUtf8(text, static_cast<int>(strnlen(text, 256)));
}

// The offset is that of the name itself, not of its font slot. Clearing all 256 bytes and copying
// at most 255 keeps an ending zero in the slot and leaves nothing of a longer, earlier name.
void ProgramSettings::setFamily(std::size_t offset, const QString& family)
{
    std::memset(&m_Image[offset], 0, 256);
    const QByteArray utf8 = family.toUtf8();
    std::memcpy(&m_Image[offset], utf8.constData(), std::min<std::size_t>(utf8.size(), 255));
}

// Decodes a slot as setColor writes it: v[0] is alpha and the components follow in the order of
// the model. A model outside the four cases, including the 0 of an empty slot, gives an invalid
// colour.
QColor ProgramSettings::color(std::size_t offset) const
{
    ColorSlot slot{i32(offset), {}};
    for (int i = 0; i < 5; ++i)
        slot.values[i] = static_cast<std::uint16_t>(m_Image[offset + 4 + 2 * i] |
                                                    (m_Image[offset + 5 + 2 * i] << 8));
    QColor result;
    const auto& v = slot.values;
    switch (slot.model) {
    case QColor::Rgb:
        result.setRgba64(QRgba64::fromRgba64(v[1], v[2], v[3], v[0]));
        break;
    case QColor::Hsv:
        // The hue is scaled by 36000, unlike the other parts: 12000 is 120 degrees and becomes
        // 0.333. 0xffff marks a colour without hue, which Qt expects as -1.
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
    // The colour's own model and components as QColor keeps them (16-bit, hue in 1/100 degree,
    // 0xffff for an achromatic hue), so every slot reads back exactly.
    const auto unit = [](qreal part) { return static_cast<std::uint16_t>(qRound(part * 0xffff)); };
    const auto hue = [](qreal part) {
        return static_cast<std::uint16_t>(part < 0 ? 0xffff : qRound(part * 36000));
    };
    // An invalid colour keeps these zeros and model 0, the same bytes a newly constructed record
    // holds.
    std::uint16_t v[5] = {0, 0, 0, 0, 0};
    std::int32_t model = value.isValid() ? value.spec() : QColor::Invalid;
    switch (model) {
    case QColor::Invalid:
        break;
    case QColor::Hsv:
        v[0] = unit(value.alphaF());
        v[1] = hue(value.hsvHueF());
        v[2] = unit(value.hsvSaturationF());
        v[3] = unit(value.valueF());
        break;
    case QColor::Cmyk:
        v[0] = unit(value.alphaF());
        v[1] = unit(value.cyanF());
        v[2] = unit(value.magentaF());
        v[3] = unit(value.yellowF());
        v[4] = unit(value.blackF());
        break;
    case QColor::Hsl:
        v[0] = unit(value.alphaF());
        v[1] = hue(value.hslHueF());
        v[2] = unit(value.hslSaturationF());
        v[3] = unit(value.lightnessF());
        break;
    // Plain RGB and models without a case of their own are stored as 16-bit RGB, so model is set
    // again here. QColor(35, 29, 30) has a red of 35 * 257 = 8995, and its opaque alpha is 65535.
    default: {
        const QRgba64 rgba = value.rgba64();
        model = QColor::Rgb;
        v[0] = rgba.alpha();
        v[1] = rgba.red();
        v[2] = rgba.green();
        v[3] = rgba.blue();
        break;
    }
    }
    setI32(offset, model);
    for (int i = 0; i < 5; ++i) {
        m_Image[offset + 4 + 2 * i] = static_cast<std::uint8_t>(v[i]);
        m_Image[offset + 5 + 2 * i] = static_cast<std::uint8_t>(v[i] >> 8);
    }
    m_Image[offset + kColorSlotUnused] = 0;
    m_Image[offset + kColorSlotUnused + 1] = 0;
}

int ProgramSettings::GetThemeInTheProgram() const
{
    const int start = GetTmpThemeInTheProgram();
    return start != -1 ? start : GetCurrentThemeInTheProgram();
}

// Changes the chosen theme while GetThemeInTheProgram goes on returning the running one. With 0
// chosen and -1 recorded, a call with 1 records 0 as the start theme and stores 1 as the choice.
// Going back to 0 changes only the choice.
void ProgramSettings::SetThemeInTheProgram(int theme)
{
    if (theme == GetCurrentThemeInTheProgram())
        return;
    // Must come before the new number is stored, as the old one is lost then. A start theme
    // already recorded is kept, so several changes in one run still leave the first one in force.
    if (GetTmpThemeInTheProgram() == -1)
        SetTmpThemeInTheProgram(GetCurrentThemeInTheProgram());
    setI32(5, theme);
}

void ProgramSettings::SetDefault()
{
    setU8(0, 10);
    // -1 means that no start theme is recorded. A record that is only zero-filled holds 0 here,
    // which GetThemeInTheProgram would take for a recorded theme.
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
    // Has to stay within the bounds in BoundStoredNumbers, which puts this number back in place of
    // one out of range.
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
    // Display area 4, whitespace characters, is off; the loop above switched on areas 0 to 3.
    setU8(2937, 0);
    setI32(2938, 1);
    setI32(2942, 4);
    setF64(2946, 10.0);
    setFamily(2954, QString::fromLatin1(kDefaultFontFamily));
}

// Fills the colour runs from 87, 188 and 2292 and the seven FBD font slots, replacing whatever was
// stored there. The guard also protects the array index below, since each row holds exactly four
// colours.
void ProgramSettings::SetEditorFBDScheme(int scheme)
{
    if (scheme < 0 || scheme > 3)
        return;
    // Colours of the four schemes: 0 White, 1 Grayscale, 2 Dark, 3 Night Dark.
    const QColor white(Qt::white), black(Qt::black), blue(Qt::blue), red(Qt::red);
    // Taken from the application's palette at the time of the call and stored as a fixed colour,
    // so a later palette change does not reach it. Schemes 0 and 1 use it.
    const QColor button = QPalette().color(QPalette::Active, QPalette::Button);
    const auto same = [](const QColor& colour) {
        return std::array<QColor, 4>{colour, colour, colour, colour};
    };
    const auto lightDark = [](const QColor& light, const QColor& dark) {
        return std::array<QColor, 4>{light, light, dark, dark};
    };
    const struct
    {
        std::size_t offset;
        std::array<QColor, 4> colours;
    } table[] = {
        {87, same(QColor(85, 85, 83))},
        {103, lightDark(white, black)},
        {119, same(QColor(94, 137, 206))},
        {135, lightDark(black, white)},
        {151, same(white)},
        {188, lightDark(white, QColor(35, 29, 30))},
        {204, same(Qt::lightGray)},
        {220, lightDark(button, black)},
        {236, lightDark(black, white)},
        {252, lightDark(QColor(128, 128, 128), white)},
        {268, lightDark(black, white)},
        {284, same(red)},
        {300, same(Qt::gray)},
        {316, lightDark(black, white)},
        {332, lightDark(black, white)},
        {348,
         {QColor(Qt::green), QColor(Qt::lightGray), QColor(Qt::darkGreen), QColor(249, 38, 114)}},
        {380, same(QColor(0, 0, 255))},
        {412, lightDark(black, white)},
        {428, same(white)},
        {2292, same(QColor(51, 255, 51))},
        {2308, same(QColor(255, 255, 51))},
        {2324, same(QColor(255, 51, 51))},
        {2340, same(white)},
        {2356, lightDark(black, white)},
        {2372, lightDark(black, white)},
        {2404,
         {QColor(Qt::yellow), QColor(Qt::lightGray), QColor(Qt::darkYellow),
          QColor(255, 128, 128)}},
        {2436, same(QColor(0, 0, 255))},
        {2452, lightDark(black, white)},
        {2468, same(white)},
        {2484, same(QColor(255, 255, 225))},
        {2500, same(QColor(255, 255, 225))},
        {2516, same(black)},
        {2532, same(Qt::darkYellow)},
        {2548, same(blue)},
        {2564, same(white)},
        {2580, same(QColor(0, 255, 255))},
        {2596, lightDark(black, white)},
        {2612, same(blue)},
        {2628, same(blue)},
        {2644, lightDark(black, white)},
        {2660, same(white)},
        {2676, same(Qt::green)},
        {2692, lightDark(black, white)},
        {2708, same(blue)},
        {2724, same(blue)},
        {2740, lightDark(black, white)},
        {2756, same(white)},
        {2772, same(red)},
        {2788, same(QColor(255, 136, 0))},
        {2804, same(red)},
        {2820, same(QColor(128, 128, 128))},
        {2836, same(white)},
        {2852, same(blue)},
        {2868, same(white)},
        {2884, same(white)},
        {2900, lightDark(blue, QColor(66, 170, 255))},
        {2916, same(red)},
    };
    // Must run before the second shades are set, as those read slots 348, 380, 2404 and 2436 back
    // from the image. Their own slots are left out of the table.
    for (const auto& entry : table)
        setColor(entry.offset, entry.colours[std::size_t(scheme)]);
    // The second shades of blocks and registers follow their colours.
    setColor(364, color(348).darker(100));
    // A factor of 100 leaves the brightness as it is, so the second shade looks the same as its
    // colour; a larger factor would darken it.
    setColor(396, color(380).darker(100));
    setColor(2388, color(2404).darker(100));
    setColor(2420, color(2436).darker(100));

    const struct
    {
        std::size_t offset;
        double size;
    } fonts[] = {{444, 9.0},  {708, 8.0},   {972, 14.0}, {1236, 10.0},
                 {1500, 8.0}, {1764, 26.0}, {2028, 8.0}};
    // The fonts are the same in every scheme. The size stands at the start of the slot and the
    // family 8 bytes further on.
    for (const auto& font : fonts) {
        setF64(font.offset, font.size);
        setFamily(font.offset + 8, QString::fromLatin1(kDefaultFontFamily));
    }
}

QByteArray ProgramSettings::Image() const
{
    return QByteArray(reinterpret_cast<const char*>(m_Image.data()), int(kImageSize));
}

// A shorter image replaces only the leading bytes; the fields after it keep what the record held
// before, so defaults have to be set first if they are to stand in for them. An empty or too long
// image changes nothing.
void ProgramSettings::OverwriteImage(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > int(kImageSize))
        return;
    std::memcpy(m_Image.data(), bytes.constData(), std::size_t(bytes.size()));
}

std::array<std::uint8_t, ProgramSettings::kImageSize> ProgramSettings::fieldsImage() const
{
    std::array<std::uint8_t, kImageSize> fields = m_Image;
    for (const auto& run : kColorSlotRuns) {
        for (std::size_t slot = 0; slot < run.count; ++slot) {
            // For the second slot of the first run this is 14 + 16 + 14 = 44, so bytes 44 and 45
            // are cleared.
            const std::size_t unused = run.first + slot * kColorSlotSize + kColorSlotUnused;
            fields[unused] = fields[unused + 1] = 0;
        }
    }
    const auto clearTail = [&fields](std::size_t family) {
        auto* first = fields.begin() + std::ptrdiff_t(family);
        // Clears from the first zero byte to the end of the slot. In a name without a zero, find
        // returns the end and nothing is cleared.
        std::fill(std::find(first, first + kFamilySize, 0), first + kFamilySize, 0);
    };
    clearTail(kEditorSTFamily);
    for (std::size_t font = 0; font < kFontSlotCount; ++font)
        clearTail(kFontSlotFirst + font * kFontSlotSize + kFontSlotFamily);
    return fields;
}

// Returns an empty list and leaves the record alone when the numbers checked are in range. A
// stored dimension of 40 becomes 10 and gives "The new variable's dimension holds 40; 10 is used".
// A row added to the table needs a 32-bit field that SetDefault fills with a value inside the
// row's bounds.
QStringList ProgramSettings::BoundStoredNumbers()
{
    // Only the numbers whose use corrupts what is stored: a new variable takes the dimension as it
    // stands and would be written to the project with a dimension no tag has. The wheel steps,
    // the FBD grid's sizes and the data codings load as stored (their editors take any number).
    const struct
    {
        std::size_t offset;
        const char* what;
        std::int32_t lowest;
        std::int32_t highest;
    } rows[] = {
        {78, "The new variable's dimension", 0, 11},
    };
    ProgramSettings defaults;
    defaults.SetDefault();
    QStringList told;
    for (const auto& row : rows) {
        const std::int32_t stored = i32(row.offset);
        if (stored >= row.lowest && stored <= row.highest)
            continue;
        setI32(row.offset, defaults.i32(row.offset));
        told << QStringLiteral("%1 holds %2; %3 is used")
                    .arg(QLatin1String(row.what))
                    .arg(stored)
                    .arg(defaults.i32(row.offset));
    }
    return told;
}

bool ProgramSettings::SameFields(const ProgramSettings& other) const
{
    // Compares bytes, not decoded values: the same shade stored under two colour models counts as
    // different.
    return fieldsImage() == other.fieldsImage();
}

} // namespace zm_ide

namespace zm_ide {

// Unlike setFamily, this leaves old bytes behind the ending zero, so two images can differ while
// SameFields finds them equal. "Arial" fills 2954 to 2958 and its zero goes to 2959; a name cut at
// 255 bytes puts it in the last byte of the image.
void ProgramSettings::SetEditorSTFontFamily(const QString& family)
{
    const QByteArray utf8 = family.toUtf8();
    const std::size_t size = std::min<std::size_t>(utf8.size(), 255);
    std::memcpy(&m_Image[2954], utf8.constData(), size);
    m_Image[2954 + size] = 0;
}

void ProgramSettings::ClearEditorSTFontFamily()
{
    std::memset(&m_Image[2954], 0, 256);
}

} // namespace zm_ide

namespace zm_ide {

// Takes the start of an FBD font slot or 2946, the ST editor's size. Zero and negative sizes pass
// the check as stored.
double ProgramSettings::fontSize(std::size_t offset) const
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | m_Image[offset + i];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // A size no font has (not a number, an infinity, more points than a whole number counts), as
    // a damaged record may hold, is the slot's first size: the editors would take it for another.
    if (std::isfinite(value) && std::fabs(value) < 2147483647.0)
        return value;
    // The fallback only changes the answer, not the stored bytes. The fresh record holds a finite
    // size at each font offset, so the call below returns at once without going deeper: offset 708
    // gives 8.0, and 2946 gives 10.0.
    ProgramSettings first;
    first.SetDefault();
    first.SetEditorFBDScheme(0);
    return first.fontSize(offset);
}

// Takes the offset of the whole font slot and skips its 8 bytes of size, whereas setFamily expects
// the offset of the name.
QString ProgramSettings::fontFamily(std::size_t offset) const
{
    const char* text = reinterpret_cast<const char*>(&m_Image[offset + 8]);
    return QString::fromUtf8(text, static_cast<int>(strnlen(text, 256)));
}

} // namespace zm_ide
