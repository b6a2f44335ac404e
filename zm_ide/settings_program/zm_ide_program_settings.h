#pragma once

// The engineer's preferences and some working state as one record whose stored image is a fixed
// byte layout of 3210 bytes (little-endian numbers, no padding). The record is kept as that image
// itself, so storing and reading it back is a plain copy and every field, unknown ones included,
// survives the round trip; the accessors below read and write their field at its offset.
//
// Ownership: a plain value; copied and assigned as a whole.
// Thread: GUI thread only (through zm_ide::Settings).
// Errors: none; offsets are fixed at compile time.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>

namespace zm_ide {

class ProgramSettings
{
public:
    static constexpr std::size_t kImageSize = 3210;

    // Every colour slot invalid, every number 0; SetDefault and SetEditorFBDScheme fill it.
    ProgramSettings() { m_Image.fill(0); }

    // The fields outside the FBD colour scheme get their defaults; the FBD scheme number becomes
    // 2 but the scheme's colours and fonts stay as they are.
    void SetDefault();
    // The variables-panel colours, the FBD colours and the FBD fonts of scheme 0 to 3; any other
    // number changes nothing. The scheme number itself is stored by the caller.
    void SetEditorFBDScheme(int scheme);

    // The whole image, and its replacement by the first bytes of a stored image.
    QByteArray Image() const;
    void OverwriteImage(const QByteArray& bytes);
    // True when every field holds the same value in both records: the unused tail of each colour
    // slot and the bytes after a family name's ending zero do not count (an image stored by an
    // older program may hold anything there).
    bool SameFields(const ProgramSettings& other) const;
    // Puts back its default in each stored number whose use would corrupt what is stored, when
    // it lies outside what the settings dialog offers (a damaged or foreign record): the new
    // variable's dimension, which a new variable would take into the project. Every other number
    // loads as stored. One text per number put back: "<what> holds <stored>; <default> is used".
    QStringList BoundStoredNumbers();

    int GetProgramFontSize() const { return u8(0); }
    void SetProgramFontSize(int size) { setU8(0, size); }
    int GetTmpThemeInTheProgram() const { return i32(1); }
    void SetTmpThemeInTheProgram(int theme) { setI32(1, theme); }
    // The theme as chosen (0 dark, 1 light), which takes effect at the next start.
    int GetCurrentThemeInTheProgram() const { return i32(5); }
    void SetCurrentThemeInTheProgram(int theme) { setI32(5, theme); }
    // The theme the program runs with: the start theme when one is recorded.
    int GetThemeInTheProgram() const;
    void SetThemeInTheProgram(int theme);
    bool GetSaveCurrentProjectAsBackup() const { return u8(9) != 0; }
    void SetSaveCurrentProjectAsBackup(bool on) { setU8(9, on ? 1 : 0); }
    bool GetHighlightFocusedText() const { return u8(10) != 0; }
    unsigned char GetMaxRecentFiles() const { return static_cast<unsigned char>(u8(11)); }
    void SetMaxRecentFiles(unsigned char count) { setU8(11, count); }
    bool GetInvertMouseWheel() const { return u8(12) != 0; }
    int GetMouseKeysScheme() const { return u8(13); }
    QColor GetScreenSurroundColor() const { return color(46); }
    void SetScreenSurroundColor(const QColor& value) { setColor(46, value); }
    QColor GetScreenOutlineColor() const { return color(62); }
    int GetPaletteIconSize() const { return u8(86); }
    void SetPaletteIconSize(int size) { setU8(86, size); }
    QColor GetScreenGrabbersColor() const { return color(14); }
    void SetScreenGrabbersColor(const QColor& value) { setColor(14, value); }
    QColor GetGrabbersLineColor() const { return color(30); }
    void SetGrabbersLineColor(const QColor& value) { setColor(30, value); }
    QColor GetVariablesPanelBackground() const { return color(87); }
    void SetVariablesPanelBackground(const QColor& value) { setColor(87, value); }
    // The data type (CZMDataDimension number) last chosen for a new variable.
    int GetLastVariableDimension() const { return i32(78); }
    void SetLastVariableDimension(int dimension) { setI32(78, dimension); }
    // The number coding (CZMDataCoding: 0 decimal, 1 hexadecimal, 2 binary) of filter editors.
    int GetFilterDataCoding() const { return i32(82); }
    void SetFilterDataCoding(int coding) { setI32(82, coding); }
    int GetEditorFBDScheme() const { return u8(181); }
    void SetEditorFBDSchemeNumber(int scheme) { setU8(181, scheme); }
    int GetEditorSTScheme() const { return u8(2932); }
    void SetEditorSTScheme(int scheme) { setU8(2932, scheme); }
    double GetEditorSTFontSize() const;
    QString GetEditorSTFontFamily() const;
    void SetEditorSTFontSize(double size) { setF64(2946, size); }
    // The family as UTF-8, cut at 255 bytes and ended by a zero byte; the bytes after it stay.
    void SetEditorSTFontFamily(const QString& family);
    // The ST editor's display areas: 0 folding, 1 bookmarks, 2 change marks, 3 line numbers,
    // 4 whitespace characters.
    bool GetEditorSTShowArea(int area) const { return u8(2933 + area) != 0; }
    void SetEditorSTShowArea(int area, bool on) { setU8(2933 + area, on ? 1 : 0); }
    int GetEditorSTVerticalWheelCount() const { return i32(2938); }
    void SetEditorSTVerticalWheelCount(int count) { setI32(2938, count); }
    int GetEditorSTHorizontalWheelCount() const { return i32(2942); }
    void SetEditorSTHorizontalWheelCount(int count) { setI32(2942, count); }
    // The ST settings page's "By default": clears the family slot first.
    void ClearEditorSTFontFamily();
    void SetHighlightFocusedText(bool on) { setU8(10, on ? 1 : 0); }
    void SetInvertMouseWheel(bool on) { setU8(12, on ? 1 : 0); }
    void SetMouseKeysScheme(int scheme) { setU8(13, scheme); }

    // The FBD diagram's options (the FBD page of the settings dialog).
    int GetFBDDataCoding() const { return i32(167); }
    void SetFBDDataCoding(int coding) { setI32(167, coding); }
    bool GetFBDShowShortArray() const { return u8(171) != 0; }
    bool GetFBDShowGrid() const { return u8(172) != 0; }
    int GetFBDGridBorderWidth() const { return i32(173); }
    int GetFBDMinimumCellSize() const { return i32(177); }
    void SetFBDMinimumCellSize(int size) { setI32(177, size); }
    bool GetFBDConnectorToolTips() const { return u8(182) != 0; }
    bool GetFBDBlockToolTips() const { return u8(183) != 0; }
    bool GetFBDPinToolTips() const { return u8(184) != 0; }
    // Tool tips over the block pictures of the FBD block palette.
    bool GetFBDPaletteToolTips() const { return u8(185) != 0; }
    // A font slot: its point size and its family.
    double fontSize(std::size_t offset) const;
    QString fontFamily(std::size_t offset) const;

    // Colour slots as QColor stores them: model, then five 16-bit components; the slot's last two
    // bytes are unused and written as 0.
    QColor color(std::size_t offset) const;
    void setColor(std::size_t offset, const QColor& value);

private:
    int u8(std::size_t offset) const { return m_Image[offset]; }
    void setU8(std::size_t offset, int value)
    {
        m_Image[offset] = static_cast<std::uint8_t>(value);
    }
    std::int32_t i32(std::size_t offset) const;
    void setI32(std::size_t offset, std::int32_t value);
    void setF64(std::size_t offset, double value);
    // A font slot's family: 256 bytes of UTF-8, cut at 255 bytes, zero-filled.
    void setFamily(std::size_t offset, const QString& family);

    // The image with what SameFields ignores set to 0.
    std::array<std::uint8_t, kImageSize> fieldsImage() const;

    std::array<std::uint8_t, kImageSize> m_Image;
};

} // namespace zm_ide
