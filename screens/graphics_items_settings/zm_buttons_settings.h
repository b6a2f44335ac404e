#pragma once

// The settings of the button elements (palette group "Buttons"): the simple button (300), the
// button with images (301), the button with SVG images (302) and the customizable buttons (303,
// and 304 with SVG pictures). Each class is the parts it stores and its field table; the
// convention is in zm_screen_item_settings.h.
//
// Every button stores its own keys first, then the behaviour rows ("track_mouse" ... "disable"),
// the Rotation group and the four common rows. The attribute registry (and the link walk) lists
// the caption first, then the rotation's links, then pressed and prohibited, then the common
// links: not the stored order.
//
// A state picture (released, pressed, under the cursor, disabled) is a key (the name it was chosen
// under in the project's picture library, opaque text) and the picture. It is stored, only when
// there is a picture, as two rows: "<state>_image_key" with the key and "<state>_image" with the
// picture in Base64 (PNG for the image button, the SVG document's bytes for the SVG button). The
// sheet shows it as one row "<state>_image" whose value is "<key>#key#<Base64>", empty without a
// picture. The default picture (a resource) stands in for every state without a key; it is never
// stored. A stored PNG that does not decode leaves the state without a picture, is reported as a
// warning and is written back unchanged until the state gets another picture.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <string>

namespace zm_button_parts {

// The caption of the simple button.
struct Caption
{
    QString GetText() const { return m_Text.m_Value; }
    void SetText(const QString& text) { m_Text.m_Value = text; }

    ZMLinkString m_Text;
};

// Mouse tracking, two-state and group behaviour, the pressed and the prohibited state. The simple
// button's accessors carry a "Get" prefix, the picture buttons' do not; both name the same fields.
struct Behaviour
{
    // A button whose links are all removed (it leaves its screen) goes back to layer 0.
    static constexpr bool kRemoveLinksResetsLayer = true;

    bool TrackMouse() const { return m_bTrackMouse; }
    bool TwoState() const { return m_bTwoState; }
    bool DownOnStart() const { return m_bDownOnStart; }
    int UpGroup() const { return m_iUpGroup; }
    bool Down() const { return m_Down.m_Value; }
    bool Disabled() const { return m_Disable.m_Value; }
    void setDisabled(bool disabled) { m_Disable.m_Value = disabled; }

    bool GetTrackMouse() const { return m_bTrackMouse; }
    bool GetTwoState() const { return m_bTwoState; }
    bool GetDownOnStart() const { return m_bDownOnStart; }
    int GetUpGroup() const { return m_iUpGroup; }
    bool GetDown() const { return m_Down.m_Value; }
    bool GetDisabled() const { return m_Disable.m_Value; }
    void SetDisabled(bool disabled) { m_Disable.m_Value = disabled; }

    bool m_bTrackMouse = false;
    bool m_bTwoState = false;
    bool m_bDownOnStart = false;
    int m_iUpGroup = 0;
    ZMLinkBool m_Down;
    ZMLinkBool m_Disable;
};

// A state picture of the image button. unreadable holds a stored picture text that did not
// decode, written back while the state has no other picture.
struct PngPicture
{
    bool operator==(const PngPicture& other) const
    {
        return m_sKey == other.m_sKey && m_Image == other.m_Image &&
               m_sUnreadable == other.m_sUnreadable;
    }

    QString m_sKey;
    QImage m_Image;
    std::string m_sUnreadable;
};

// A state picture of the SVG button: the SVG document's bytes as the library holds them.
struct SvgPicture
{
    bool operator==(const SvgPicture& other) const
    {
        return m_sKey == other.m_sKey && m_Bytes == other.m_Bytes;
    }

    QString m_sKey;
    QByteArray m_Bytes;
};

template <class Picture, class Image> struct StatePictures
{
    Image DefaultImage() const { return m_DefaultImage; }
    Image ReleaseImage() const { return image(m_ReleasePicture); }
    QString ReleaseImageKey() const { return m_ReleasePicture.m_sKey; }
    Image PressImage() const { return image(m_PressPicture); }
    QString PressImageKey() const { return m_PressPicture.m_sKey; }
    Image HoverImage() const { return image(m_HoverPicture); }
    QString HoverImageKey() const { return m_HoverPicture.m_sKey; }
    Image DisableImage() const { return image(m_DisablePicture); }
    QString DisableImageKey() const { return m_DisablePicture.m_sKey; }

    Image m_DefaultImage;
    Picture m_ReleasePicture;
    Picture m_PressPicture;
    Picture m_HoverPicture;
    Picture m_DisablePicture;

private:
    static Image image(const PngPicture& picture) { return picture.m_Image; }
    static Image image(const SvgPicture& picture) { return picture.m_Bytes; }
};

using PngPictures = StatePictures<PngPicture, QImage>;
using SvgPictures = StatePictures<SvgPicture, QByteArray>;

// The customizable buttons' look. Each of border, filling and light-source colour, caption and
// caption colour is held for every state and per state (released, pressed, under the cursor,
// disabled); the button is drawn from the state values, the value for every state is what the
// sheet copies into them. Gradient 0 none, 1 top to bottom, 2 left to right, 3 radial; alignments
// 0 left/top, 1 centre, 2 right/bottom; picture location 0 left, 1 above, 2 right, 3 below of
// the caption. Numbers are kept as stored, without range checks.

struct Frame
{
    bool GetIs3D() const { return m_bIs3D; }
    void SetIs3D(bool on) { m_bIs3D = on; }
    double GetBorderThickness() const { return m_dBorderThickness; }
    void SetBorderThickness(double width) { m_dBorderThickness = width; }
    QColor GetBorderColorForEveryone() const { return m_BorderColorForEveryone; }
    void SetBorderColorForEveryone(QColor colour) { m_BorderColorForEveryone = colour; }
    QColor GetBorderColorRelease() const { return m_BorderColorRelease; }
    void SetBorderColorRelease(QColor colour) { m_BorderColorRelease = colour; }
    QColor GetBorderColorPress() const { return m_BorderColorPress; }
    void SetBorderColorPress(QColor colour) { m_BorderColorPress = colour; }
    QColor GetBorderColorHover() const { return m_BorderColorHover; }
    void SetBorderColorHover(QColor colour) { m_BorderColorHover = colour; }
    QColor GetBorderColorDisable() const { return m_BorderColorDisable; }
    void SetBorderColorDisable(QColor colour) { m_BorderColorDisable = colour; }

    bool m_bIs3D = true;
    double m_dBorderThickness = 1.0;
    QColor m_BorderColorForEveryone;
    QColor m_BorderColorRelease;
    QColor m_BorderColorPress;
    QColor m_BorderColorHover;
    QColor m_BorderColorDisable;
};

struct Shading
{
    QColor GetFillColorForEveryone() const { return m_FillColorForEveryone; }
    void SetFillColorForEveryone(QColor colour) { m_FillColorForEveryone = colour; }
    QColor GetFillColorRelease() const { return m_FillColorRelease; }
    void SetFillColorRelease(QColor colour) { m_FillColorRelease = colour; }
    QColor GetFillColorPress() const { return m_FillColorPress; }
    void SetFillColorPress(QColor colour) { m_FillColorPress = colour; }
    QColor GetFillColorHover() const { return m_FillColorHover; }
    void SetFillColorHover(QColor colour) { m_FillColorHover = colour; }
    QColor GetFillColorDisable() const { return m_FillColorDisable; }
    void SetFillColorDisable(QColor colour) { m_FillColorDisable = colour; }
    int GetFillGradient() const { return m_iFillGradient; }
    void SetFillGradient(int gradient) { m_iFillGradient = gradient; }
    QColor GetLightSourceColorForEveryone() const { return m_LightSourceColorForEveryone; }
    void SetLightSourceColorForEveryone(QColor colour) { m_LightSourceColorForEveryone = colour; }
    QColor GetLightSourceColorRelease() const { return m_LightSourceColorRelease; }
    void SetLightSourceColorRelease(QColor colour) { m_LightSourceColorRelease = colour; }
    QColor GetLightSourceColorPress() const { return m_LightSourceColorPress; }
    void SetLightSourceColorPress(QColor colour) { m_LightSourceColorPress = colour; }
    QColor GetLightSourceColorHover() const { return m_LightSourceColorHover; }
    void SetLightSourceColorHover(QColor colour) { m_LightSourceColorHover = colour; }
    QColor GetLightSourceColorDisable() const { return m_LightSourceColorDisable; }
    void SetLightSourceColorDisable(QColor colour) { m_LightSourceColorDisable = colour; }
    int GetLightPosition() const { return m_iLightPosition; }
    void SetLightPosition(int percent) { m_iLightPosition = percent; }
    int GetRadius() const { return m_iRadius; }
    void SetRadius(int percent) { m_iRadius = percent; }

    QColor m_FillColorForEveryone;
    QColor m_FillColorRelease;
    QColor m_FillColorPress;
    QColor m_FillColorHover;
    QColor m_FillColorDisable;
    int m_iFillGradient = 0;
    QColor m_LightSourceColorForEveryone;
    QColor m_LightSourceColorRelease;
    QColor m_LightSourceColorPress;
    QColor m_LightSourceColorHover;
    QColor m_LightSourceColorDisable;
    int m_iLightPosition = 30;
    int m_iRadius = 0;
};

struct Labels
{
    bool GetIsText() const { return m_bIsText; }
    void SetIsText(bool on) { m_bIsText = on; }
    QString GetTextForEveryone() const { return m_sTextForEveryone; }
    void SetTextForEveryone(const QString& text) { m_sTextForEveryone = text; }
    QString GetTextRelease() const { return m_sTextRelease; }
    void SetTextRelease(const QString& text) { m_sTextRelease = text; }
    QString GetTextPress() const { return m_sTextPress; }
    void SetTextPress(const QString& text) { m_sTextPress = text; }
    QString GetTextHover() const { return m_sTextHover; }
    void SetTextHover(const QString& text) { m_sTextHover = text; }
    QString GetTextDisable() const { return m_sTextDisable; }
    void SetTextDisable(const QString& text) { m_sTextDisable = text; }
    QString GetTextFont() const { return m_sTextFont; }
    void SetTextFont(const QString& font) { m_sTextFont = font; }
    int GetTextMargin() const { return m_iTextMargin; }
    void SetTextMargin(int margin) { m_iTextMargin = margin; }
    int GetTextAlignmentW() const { return m_iTextAlignmentW; }
    void SetTextAlignmentW(int alignment) { m_iTextAlignmentW = alignment; }
    int GetTextAlignmentH() const { return m_iTextAlignmentH; }
    void SetTextAlignmentH(int alignment) { m_iTextAlignmentH = alignment; }
    QColor GetTextColorForEveryone() const { return m_TextColorForEveryone; }
    void SetTextColorForEveryone(const QColor& colour) { m_TextColorForEveryone = colour; }
    QColor GetTextColorRelease() const { return m_TextColorRelease; }
    void SetTextColorRelease(const QColor& colour) { m_TextColorRelease = colour; }
    QColor GetTextColorPress() const { return m_TextColorPress; }
    void SetTextColorPress(const QColor& colour) { m_TextColorPress = colour; }
    QColor GetTextColorHover() const { return m_TextColorHover; }
    void SetTextColorHover(const QColor& colour) { m_TextColorHover = colour; }
    QColor GetTextColorDisable() const { return m_TextColorDisable; }
    void SetTextColorDisable(const QColor& colour) { m_TextColorDisable = colour; }

    bool m_bIsText = true;
    QString m_sTextForEveryone;
    QString m_sTextRelease;
    QString m_sTextPress;
    QString m_sTextHover;
    QString m_sTextDisable;
    QString m_sTextFont;
    int m_iTextMargin = 5;
    int m_iTextAlignmentW = 1;
    int m_iTextAlignmentH = 1;
    QColor m_TextColorForEveryone;
    QColor m_TextColorRelease;
    QColor m_TextColorPress;
    QColor m_TextColorHover;
    QColor m_TextColorDisable;
};

struct PictureLayout
{
    bool GetIsImage() const { return m_bIsImage; }
    void SetIsImage(bool on) { m_bIsImage = on; }
    int GetImageLocation() const { return m_iImageLocation; }
    void SetImageLocation(int side) { m_iImageLocation = side; }
    int GetSeparationBoundary() const { return m_iSeparationBoundary; }
    void SetSeparationBoundary(int percent) { m_iSeparationBoundary = percent; }
    int GetImageMargin() const { return m_iImageMargin; }
    void SetImageMargin(int margin) { m_iImageMargin = margin; }
    int GetImageAlignmentW() const { return m_iImageAlignmentW; }
    void SetImageAlignmentW(int alignment) { m_iImageAlignmentW = alignment; }
    int GetImageAlignmentH() const { return m_iImageAlignmentH; }
    void SetImageAlignmentH(int alignment) { m_iImageAlignmentH = alignment; }

    bool m_bIsImage = false;
    int m_iImageLocation = 0;
    int m_iSeparationBoundary = 40;
    int m_iImageMargin = 5;
    int m_iImageAlignmentW = 1;
    int m_iImageAlignmentH = 1;
};

// The picture for every state of the customizable buttons.
template <class Picture, class Image> struct EveryonePicture
{
    Image ImageForEveryone() const { return image(m_EveryonePicture); }
    QString ImageKeyForEveryone() const { return m_EveryonePicture.m_sKey; }

    Picture m_EveryonePicture;

private:
    static Image image(const PngPicture& picture) { return picture.m_Image; }
    static Image image(const SvgPicture& picture) { return picture.m_Bytes; }
};

using PngEveryonePicture = EveryonePicture<PngPicture, QImage>;
using SvgEveryonePicture = EveryonePicture<SvgPicture, QByteArray>;

// Whether a picture is shown at its own size instead of stretched over the button.
struct Sizing
{
    bool KeepSize() const { return m_bKeepSize; }

    bool m_bKeepSize = true;
};

} // namespace zm_button_parts

// The simple button (300).
class ZMPushButtonSettings : public ZMScreenItemSettings<ZMPushButtonSettings>,
                             public zm_button_parts::Caption,
                             public zm_button_parts::Behaviour,
                             public zm_item_parts::Rotation,
                             public zm_item_parts::Common
{
public:
    ZMPushButtonSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMPushButtonSettings>& Fields();
};

// The rows the picture buttons read and write themselves around their table's: the pictures are
// stored before the table's rows and only when there is a picture.
template <class S> class ZMPictureButtonSettings : public ZMScreenItemSettings<S>
{
public:
    using ptree = boost::property_tree::ptree;

    // As the base's, but the state pictures stay (their keys go) and the default picture is read
    // again from the resources.
    void ToDefault();
    bool Load(const ptree& node, const std::string& mode);
    void Save(ptree& node, const std::string& mode) const;

protected:
    ZMPictureButtonSettings() = default;
    ~ZMPictureButtonSettings() = default;
};

// The button with images (301).
class ZMImagesButtonSettings : public ZMPictureButtonSettings<ZMImagesButtonSettings>,
                               public zm_button_parts::PngPictures,
                               public zm_button_parts::Sizing,
                               public zm_button_parts::Behaviour,
                               public zm_item_parts::Rotation,
                               public zm_item_parts::Common
{
public:
    ZMImagesButtonSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMImagesButtonSettings>& Fields();
};

// The button with SVG images (302).
class ZMSVGsButtonSettings : public ZMPictureButtonSettings<ZMSVGsButtonSettings>,
                             public zm_button_parts::SvgPictures,
                             public zm_button_parts::Behaviour,
                             public zm_item_parts::Rotation,
                             public zm_item_parts::Common
{
public:
    ZMSVGsButtonSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMSVGsButtonSettings>& Fields();
};

// The customizable buttons (303 with PNG pictures, 304 with SVG pictures): the same fields, keys
// and sheet; the pictures are stored between the picture layout and "keep_size".
template <class S, class Pictures, class Everyone>
class ZMCustomizableButtonSettings : public ZMPictureButtonSettings<S>,
                                     public zm_button_parts::Frame,
                                     public zm_button_parts::Shading,
                                     public zm_button_parts::Labels,
                                     public zm_button_parts::PictureLayout,
                                     public Everyone,
                                     public Pictures,
                                     public zm_button_parts::Sizing,
                                     public zm_button_parts::Behaviour,
                                     public zm_item_parts::Rotation,
                                     public zm_item_parts::Common
{
public:
    // As the picture buttons', and the caption font becomes the application font's family at
    // 12 points.
    void ToDefault();

protected:
    ZMCustomizableButtonSettings() = default;
    ~ZMCustomizableButtonSettings() = default;
};

class ZMPushButtonSettings_CustomizableButton
    : public ZMCustomizableButtonSettings<ZMPushButtonSettings_CustomizableButton,
                                          zm_button_parts::PngPictures,
                                          zm_button_parts::PngEveryonePicture>
{
public:
    ZMPushButtonSettings_CustomizableButton() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMPushButtonSettings_CustomizableButton>& Fields();
};

class ZMPushButtonSettings_CustomizableButton_SVG
    : public ZMCustomizableButtonSettings<ZMPushButtonSettings_CustomizableButton_SVG,
                                          zm_button_parts::SvgPictures,
                                          zm_button_parts::SvgEveryonePicture>
{
public:
    ZMPushButtonSettings_CustomizableButton_SVG() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMPushButtonSettings_CustomizableButton_SVG>& Fields();
};
