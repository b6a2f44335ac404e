#pragma once

// The settings of one screen (a mimic diagram): drawing size and background colour, the screen's
// role at run time (start screen, pop-up window with group, position and title, panel), content
// scaling, a hot-key text, the width of the screen editor's variables panel, the screen's own link
// field (the screen as a link end) and twelve switchable layers whose visibility fields can carry
// links of their own. The items drawn on a screen are its element's children, not part of these
// settings.
//
// Follows the settings convention of ZMProjectSettings, with one difference: stored flags read as
// true only for the text "true" in any letter case (not "1").
//
// Ownership: a plain value held by its screen element, which it points back to (not owned) and
// tells when a property update changed a layer's visibility. The twelve layer fields are
// registered once per process in the attribute registry of this class (zm_attributes.h).
// Thread: GUI thread of the development environment; the runtime reads the same stored form.
// Errors: unreadable stored values keep the present value (integers), read as false (flags) or
// give an invalid colour; a stored drawing size past kLargestSide is brought to it with a
// warning (zm_settings_field_table.h), one below 1 loads as stored and is drawn as 1.
// UpdateProperties without an owner is an assertion.

#include "core/base/izm_properties_handler.h"
#include "core/link_fields/zm_link_fields.h"
#include "core/settings/zm_attributes.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "zm_common/values/zm_types.h"

#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

class ZMCoreScreenElement;

// The stored key and property-sheet row name of the start-screen flag.
inline constexpr char kScreenSetAsStartKey[] = "set_as_start";

class ZMScreenSettings
{
public:
    static constexpr int kLayerCount = 12;
    // The longest side of the drawing size a file or the sheet may give. A pop-up window is made
    // at the stored size, and its picture is held in memory: 8192 x 8192 is 256 MiB, while sides
    // of 30000 end the runtime when the window is shown.
    static constexpr int kLargestSide = 8192;

    explicit ZMScreenSettings(ZMCoreScreenElement* owner);

    // Every default: 1024 x 768, the theme's screen colour, no pop-up role, hot key "No", empty
    // screen links in several-links mode, layer mask 1, every layer visible without links. The
    // variables panel width and the owner stay.
    void ToDefault();

    QSize getSize() const { return QSize(m_iWidth, m_iHeight); }
    void setSize(const QSize& size)
    {
        m_iWidth = size.width();
        m_iHeight = size.height();
    }
    QColor getColor() const { return m_Color; }
    bool getSetAsStart() const { return m_bSetAsStart; }
    void setSetAsStart(bool on) { m_bSetAsStart = on; }
    bool getPopupWindow() const { return m_bPopupWindow; }
    void setPopupWindow(bool on) { m_bPopupWindow = on; }
    bool getPanel() const { return m_bPanel; }
    void setPanel(bool on) { m_bPanel = on; }
    int getPopupGroup() const { return m_iPopupGroup; }
    void setPopupGroup(int group) { m_iPopupGroup = group; }
    bool getNearTheCursor() const { return m_bNearTheCursor; }
    void setNearTheCursor(bool on) { m_bNearTheCursor = on; }
    int getPopupPosX() const { return m_iPopupPosX; }
    void setPopupPosX(int x) { m_iPopupPosX = x; }
    int getPopupPosY() const { return m_iPopupPosY; }
    void setPopupPosY(int y) { m_iPopupPosY = y; }
    bool getGlobalCoordinates() const { return m_bGlobalCoordinates; }
    void setGlobalCoordinates(bool on) { m_bGlobalCoordinates = on; }
    bool getPopupShowOnStart() const { return m_bShowOnStart; }
    void setPopupShowOnStart(bool on) { m_bShowOnStart = on; }
    QString getPopupTitle() const { return m_sPopupTitle; }
    void setPopupTitle(const QString& title) { m_sPopupTitle = title; }
    bool getScaleContent() const { return m_bScaleContent; }
    void setScaleContent(bool on) { m_bScaleContent = on; }
    QString getHotKey() const { return m_sHotKey; }

    // --- Layers: bit n (1 ... 12) of the mask switches layer n on for this screen.
    Zm::uint32_t getLayerFlags() const { return m_uLayerFlags; }
    // Bit n of the mask; false for n of 32 and above.
    bool getLayerFlags(unsigned n) const;
    void setLayerFlags(Zm::uint32_t mask) { m_uLayerFlags = mask; }
    // Sets or clears bit n; nothing for n of 32 and above.
    void setLayerFlags(unsigned n, bool on);
    // The value of layer field n; true for any n outside 1 ... 12 (such items are always shown).
    bool IsLayerVisible(int n) const;
    // Stores the value of layer field n when it differs and says so; false outside 1 ... 12.
    bool SetLayerVisible(int n, bool visible);
    // Whether layer field n holds link records; false outside 1 ... 12.
    bool HasLayerLinks(unsigned n) const;
    // Layer field n (1 ... 12), or null.
    ZMLinkBool* GetLayerField(int n);

    Zm::uint32_t VariablesPanelWidth() const { return m_uVariablesPanelWidth; }
    void setVariablesPanelWidth(Zm::uint32_t width) { m_uVariablesPanelWidth = width; }

    // --- The screen as a link end: its own links only; the layer fields do not count.
    ZMLinkBase& GetLinks() { return m_ScreenLinks; }
    bool IsLinks() const { return m_ScreenLinks.IsLinks(); }
    bool IsLinks_IN() const { return m_ScreenLinks.IsLinks_IN(); }
    bool IsLinks_OUT() const { return m_ScreenLinks.IsLinks_OUT(); }
    bool AddLink(long ownId, long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params, bool force);
    static CZMDirection Direction() { return tdIN; }
    static CZMDataDimension Dimension() { return dtDINT; }
    QString GetLinksToolTip(bool subnameAtFarEnd, int index) const;
    QString GetLinksToolTip(bool subnameAtFarEnd, CZMDirection direction) const;
    // Passes the verb to the screen links and then to every layer field, all thirteen whatever
    // each answers; the OR of the answers.
    bool UpdateLink(QVariant verb, QVariant argument);

    // --- Storage and property sheet. path is the link-GUID mode handed to the layer fields.
    bool Load(const boost::property_tree::ptree& node, const std::string& path);
    void Save(boost::property_tree::ptree& node, const std::string& path) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& properties) const;
    void UpdateProperties(boost::property_tree::ptree& properties, QVariant value);

    // The screen colour of a colour theme (1 is the light theme) and the theme the program runs
    // with, which the environment sets at start (the light theme until then).
    static QColor ThemeScreenColor(int theme);
    static void SetColorTheme(int theme);
    static int ColorTheme();
    // The background a new or reset screen gets: the theme's colour in the development
    // environment; in the runtime always the dark theme's, whatever theme is set
    // (zm_screen_settings_ide.cpp, zm_screen_settings_rtm.cpp).
    static QColor DefaultScreenColor();

    // The plain stored fields, from "variables_panel_width" to "layer_flags", with their
    // defaults and sheet rows; the layers and the screen's own links follow them by hand, since
    // only the switched-on layers are stored and shown.
    static const ZMSettingsFieldTable<ZMScreenSettings>& Fields();

private:
    int m_iWidth;
    int m_iHeight;
    QColor m_Color;
    // Defaults in Fields().
    bool m_bSetAsStart;
    bool m_bPopupWindow;
    bool m_bPanel;
    int m_iPopupGroup;
    bool m_bNearTheCursor;
    int m_iPopupPosX;
    int m_iPopupPosY;
    bool m_bGlobalCoordinates;
    bool m_bShowOnStart;
    QString m_sPopupTitle;
    bool m_bScaleContent;
    QString m_sHotKey;
    ZMLinkBase m_ScreenLinks;
    Zm::uint32_t m_uLayerFlags;

    ZM_ATTRIBUTE(ZMScreenSettings, ZMLinkBool, m_Layer1, QObject::tr("Layer 1"));
    ZM_ATTRIBUTE(ZMScreenSettings, ZMLinkBool, m_Layer2, QObject::tr("Layer 2"));
    ZM_ATTRIBUTE(ZMScreenSettings, ZMLinkBool, m_Layer3, QObject::tr("Layer 3"));
    ZM_ATTRIBUTE(ZMScreenSettings, ZMLinkBool, m_Layer4, QObject::tr("Layer 4"));
    ZM_ATTRIBUTE(ZMScreenSettings, ZMLinkBool, m_Layer5, QObject::tr("Layer 5"));
    ZM_ATTRIBUTE(ZMScreenSettings, ZMLinkBool, m_Layer6, QObject::tr("Layer 6"));
    ZM_ATTRIBUTE(ZMScreenSettings, ZMLinkBool, m_Layer7, QObject::tr("Layer 7"));
    ZM_ATTRIBUTE(ZMScreenSettings, ZMLinkBool, m_Layer8, QObject::tr("Layer 8"));
    ZM_ATTRIBUTE(ZMScreenSettings, ZMLinkBool, m_Layer9, QObject::tr("Layer 9"));
    ZM_ATTRIBUTE(ZMScreenSettings, ZMLinkBool, m_Layer10, QObject::tr("Layer 10"));
    ZM_ATTRIBUTE(ZMScreenSettings, ZMLinkBool, m_Layer11, QObject::tr("Layer 11"));
    ZM_ATTRIBUTE(ZMScreenSettings, ZMLinkBool, m_Layer12, QObject::tr("Layer 12"));

    Zm::uint32_t m_uVariablesPanelWidth;
    ZMCoreScreenElement* m_pScreenElement;

    const ZMLinkBool* layer(int n) const;
};

// "true" or "false".
std::string BoolToString(bool value);
// True exactly when the text, in lower case, is "true".
bool StringToBool(std::string text);
