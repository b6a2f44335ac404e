#pragma once

// The settings of the resource elements, each made from an entry of one of the project's
// libraries: the bitmap image (3000, a picture), the vector image (3001, an SVG document), the
// video clip (3002, the clip's bytes, its first frame and file name) and the text (3003). The
// element factory hands a new element its library entry through InitFromAny (a QImage, the SVG's
// bytes, a triple<QByteArray, QPixmap, QString> or a triple<QString, QString, QString>); any
// other value throws std::bad_any_cast before anything changes. The convention is in
// zm_screen_item_settings.h.
//
// Pictures are stored as Base64 of PNG with their size beside ("width", "height", written for
// other readers, never read); the SVG document and the clip as Base64 of their bytes, never parsed
// here. A stored picture that does not decode leaves the picture as it was (the bitmap) or null
// (the video's first frame), with a warning; its stored text is kept and written back unchanged
// while no new picture replaces it.
//
// The four classes copy member by member (the runtime's items keep such a copy and put it back at
// the stop): the content, which Qt shares until one side changes it, every plain field, every
// linkable field whole (value, field name, add-link mode, link GUID and records), and the events
// container's list of shared pointers, so a copy refers to the same event objects.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <any>
#include <string>

// The index of the media signature (GIF 87a and 89a, PNG, BMP, JPEG, JPEG 2000, TIFF forms, TGA)
// that bytes begin with, or -1. bytes must be readable for at least 12 bytes.
int ValidImage(const unsigned char* bytes);

namespace zm_resources_parts {

// A picture with the stored text that could not be decoded into it (empty when it decoded).
template <class Picture> struct StoredPicture
{
    Picture m_Picture;
    std::string m_sUnreadable;

    bool operator==(const StoredPicture& other) const
    {
        return m_sUnreadable == other.m_sUnreadable && samePicture(other.m_Picture);
    }

private:
    bool samePicture(const Picture& other) const
    {
        if constexpr (std::is_same_v<Picture, QPixmap>)
            return m_Picture.cacheKey() == other.cacheKey() ||
                   m_Picture.toImage() == other.toImage();
        else
            return m_Picture == other;
    }
};

// Clipping to a percentage of the element's height, counted from its bottom edge.
struct Clipping
{
    bool ClippingEnabled() const { return m_bClippingEnable; }
    int ClippingPercent() const { return m_ClippingPercent.m_Value; }

    bool m_bClippingEnable = false;
    ZMLinkInt m_ClippingPercent;
};

struct Picture
{
    QImage GetImage() const { return m_Image.m_Picture; }
    void SetImage(const QImage& image) { m_Image = {image, {}}; }

    StoredPicture<QImage> m_Image;
};

struct Svg
{
    QByteArray GetImage() const { return m_SvgImage; }
    void SetImage(const QByteArray& bytes) { m_SvgImage = bytes; }

    QByteArray m_SvgImage;
};

struct Video
{
    QByteArray& GetImage() { return m_Clip; }
    const QByteArray& GetImage() const { return m_Clip; }
    void SetImage(const QByteArray& bytes) { m_Clip = bytes; }
    QPixmap& GetFrame() { return m_Frame.m_Picture; }
    const QPixmap& GetFrame() const { return m_Frame.m_Picture; }
    void SetFrame(const QPixmap& frame) { m_Frame = {frame, {}}; }
    QString GetFileName() const { return m_sFileName; }
    void SetFileName(const QString& name) { m_sFileName = name; }
    bool GetPlay() const { return m_Play.m_Value; }
    void SetPlay(bool play) { m_Play.m_Value = play; }
    int GetVolume() const { return m_Volume.m_Value; }
    void SetVolume(int percent) { m_Volume.m_Value = percent; }
    // Whether the clip starts with a GIF signature (it plays as an animation, without sound).
    bool IsGif() const;

    QByteArray m_Clip;
    StoredPicture<QPixmap> m_Frame;
    QString m_sFileName;
    ZMLinkInt m_Volume;
    ZMLinkBool m_Play;
};

struct Text
{
    // Vertical: top, centre, bottom; horizontal: left, centre, right. Stored as the number,
    // without a range check.
    enum Alignment : int
    {
        AlignStart = 0,
        AlignCenter = 1,
        AlignEnd = 2
    };

    QString GetText() const { return m_sText; }
    void SetText(const QString& text) { m_sText = text; }
    QColor GetTextColor() const { return m_TextColor; }
    void SetTextColor(const QColor& colour) { m_TextColor = colour; }
    QString GetTextFont() const { return m_sTextFont; }
    void SetTextFont(const QString& font) { m_sTextFont = font; }
    Alignment GetVertAlignment() const { return m_eVertAlignment; }
    void SetVertAlignment(Alignment alignment) { m_eVertAlignment = alignment; }
    Alignment GetHorzAlignment() const { return m_eHorzAlignment; }
    void SetHorzAlignment(Alignment alignment) { m_eHorzAlignment = alignment; }

    QString m_sText;
    QColor m_TextColor;
    QString m_sTextFont;
    Alignment m_eVertAlignment = AlignStart;
    Alignment m_eHorzAlignment = AlignCenter;
};

} // namespace zm_resources_parts

// Bitmap image (3000).
class ZMResourcesImageSettings : public ZMScreenItemSettings<ZMResourcesImageSettings>,
                                 public zm_resources_parts::Picture,
                                 public zm_resources_parts::Clipping,
                                 public zm_item_parts::Rotation,
                                 public zm_item_parts::Common
{
public:
    ZMResourcesImageSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMResourcesImageSettings>& Fields();
    // The picture's size beside it ("width", "height" before "value").
    void Save(ptree& node, const std::string& mode) const;
    // value holds a QImage.
    void InitFromAny(const std::any& value);
};

// Vector image (3001).
class ZMResourcesSVGSettings : public ZMScreenItemSettings<ZMResourcesSVGSettings>,
                               public zm_resources_parts::Svg,
                               public zm_resources_parts::Clipping,
                               public zm_item_parts::Rotation,
                               public zm_item_parts::Common
{
public:
    ZMResourcesSVGSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMResourcesSVGSettings>& Fields();
    // value holds a QByteArray.
    void InitFromAny(const std::any& value);
};

// Video clip (3002). The volume is stored before the play flag, which the sheet and the
// registry list first. A GIF clip has no volume row.
class ZMResourcesVideoSettings : public ZMScreenItemSettings<ZMResourcesVideoSettings>,
                                 public zm_resources_parts::Video,
                                 public zm_item_parts::Rotation,
                                 public zm_item_parts::Common
{
public:
    ZMResourcesVideoSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMResourcesVideoSettings>& Fields();
    // The play link's field name is its row title, "Play".
    void ToDefault();
    void Save(ptree& node, const std::string& mode) const;
    ptree& GetProperties(ptree& tree) const;
    // value holds a triple<QByteArray, QPixmap, QString>: clip, first frame, file name.
    void InitFromAny(const std::any& value);
};

// Text (3003). The sheet names the alignment rows "text_vert_alignment" and
// "text_horz_alignment", the file "text_vert" and "text_horz"; the text itself has no row.
class ZMResourcesTextSettings : public ZMScreenItemSettings<ZMResourcesTextSettings>,
                                public zm_resources_parts::Text,
                                public zm_item_parts::Rotation,
                                public zm_item_parts::Common
{
public:
    ZMResourcesTextSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMResourcesTextSettings>& Fields();
    // The font follows the application font at the moment this runs.
    void ToDefault();
    // value holds a triple<QString, QString, QString>; its second member is the text.
    void InitFromAny(const std::any& value);
};
