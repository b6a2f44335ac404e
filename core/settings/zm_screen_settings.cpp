#include "core/settings/zm_screen_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "core/elements/zm_core_screen_element.h"
#include "zm_common/zm_assert.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <locale>

using namespace zm_ptree;

namespace {

constexpr char kVariablesPanelWidth[] = "variables_panel_width";
constexpr char kSizeWidth[] = "size_width";
constexpr char kSizeHeight[] = "size_height";
constexpr char kColor[] = "color";
constexpr const char* kSetAsStart = kScreenSetAsStartKey;
constexpr char kPopupWindow[] = "popup_window";
constexpr char kPanel[] = "panel";
constexpr char kPopupGroup[] = "popup_group";
constexpr char kNearCursor[] = "near_cursor";
constexpr char kPopupPosX[] = "popup_pos_x";
constexpr char kPopupPosY[] = "popup_pos_y";
constexpr char kGlobalCoordinates[] = "global_coordinates";
constexpr char kShowOnStart[] = "show_on_start";
constexpr char kPopupTitle[] = "popup_title";
constexpr char kScaleContent[] = "scale_content";
constexpr char kHotKey[] = "hot_key";
constexpr char kLayerFlags[] = "layer_flags";
constexpr char kLayerKeyPrefix[] = "layer";

constexpr char kEditorUint[] = "uint";
constexpr char kEditorUint1[] = "uint_1";
constexpr char kEditorInt[] = "int";
constexpr char kEditorBool[] = "bool";
constexpr char kEditorColor[] = "color";
constexpr char kEditorText[] = "text";

constexpr char kDefaultHotKey[] = "No";
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
constexpr int kDefaultPopupPos = 200;
constexpr int kLightTheme = 1;

// Option texts of the sheet rows.
constexpr char kOptDisableIfNotPopup[] = "disable_if_false:popup_window";
constexpr char kOptPopupNotNearCursor[] =
    "disable_if_false:popup_window;disable_if_true_or_disabled:near_cursor";

int s_iColorTheme = kLightTheme;

QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

std::string layerKey(int n)
{
    return kLayerKeyPrefix + std::to_string(n);
}

QString layerTitle(int n)
{
    return tr("Layer %1").arg(n);
}

// Integers keep their value when the text is missing or no number.
void readInt(const ptree& property, int& field)
{
    ReadValue(property, field);
}

void readUInt(const ptree& property, Zm::uint32_t& field)
{
    const auto text = Attribute(property, kValue);
    if (!text)
        return;
    long value = 0;
    if (ReadInt64(*text, value) && value >= 0 && value <= long(0xFFFFFFFFu))
        field = static_cast<Zm::uint32_t>(value);
}

void readBool(const ptree& property, bool& field)
{
    field = StringToBool(AttributeText(property, kValue, BoolToString(field)));
}

void readColor(const ptree& property, QColor& field)
{
    QColor colour;
    colour.setNamedColor(FromText(AttributeText(property, kValue, ColorToString(field))));
    field = colour;
}

void readText(const ptree& property, QString& field)
{
    field = FromText(AttributeText(property, kValue, Text(field)));
}

} // namespace

std::string BoolToString(bool value)
{
    return value ? "true" : "false";
}

bool StringToBool(std::string text)
{
    const std::locale global;
    std::transform(text.begin(), text.end(), text.begin(),
                   [&global](char c) { return std::tolower(c, global); });
    return text == "true";
}

ZMScreenSettings::ZMScreenSettings(ZMCoreScreenElement* owner)
    : m_ScreenLinks(ZMLinkBase::multiple), m_Layer1(true, layerTitle(1)),
      m_Layer2(true, layerTitle(2)), m_Layer3(true, layerTitle(3)), m_Layer4(true, layerTitle(4)),
      m_Layer5(true, layerTitle(5)), m_Layer6(true, layerTitle(6)), m_Layer7(true, layerTitle(7)),
      m_Layer8(true, layerTitle(8)), m_Layer9(true, layerTitle(9)), m_Layer10(true, layerTitle(10)),
      m_Layer11(true, layerTitle(11)), m_Layer12(true, layerTitle(12)), m_uVariablesPanelWidth(200),
      m_pScreenElement(owner)
{
    ToDefault();
}

void ZMScreenSettings::ToDefault()
{
    m_Size = QSize(kDefaultWidth, kDefaultHeight);
    m_Color = DefaultScreenColor();
    m_bSetAsStart = false;
    m_bPopupWindow = false;
    m_bPanel = false;
    m_iPopupGroup = 0;
    m_bNearTheCursor = false;
    m_iPopupPosX = kDefaultPopupPos;
    m_iPopupPosY = kDefaultPopupPos;
    m_bGlobalCoordinates = false;
    m_bShowOnStart = false;
    m_sPopupTitle.clear();
    m_bScaleContent = false;
    m_sHotKey = QString::fromLatin1(kDefaultHotKey);
    m_ScreenLinks = ZMLinkBase(ZMLinkBase::multiple);
    m_uLayerFlags = 1;
    // The layer fields keep their GUIDs: far ends and undo steps find them by it.
    for (int n = 1; n <= kLayerCount; ++n) {
        ZMLinkBool* field = GetLayerField(n);
        field->m_Value = true;
        field->Clear();
    }
}

const ZMLinkBool* ZMScreenSettings::layer(int n) const
{
    static ZMLinkBool ZMScreenSettings::*const kLayers[kLayerCount] = {
        &ZMScreenSettings::m_Layer1,  &ZMScreenSettings::m_Layer2,  &ZMScreenSettings::m_Layer3,
        &ZMScreenSettings::m_Layer4,  &ZMScreenSettings::m_Layer5,  &ZMScreenSettings::m_Layer6,
        &ZMScreenSettings::m_Layer7,  &ZMScreenSettings::m_Layer8,  &ZMScreenSettings::m_Layer9,
        &ZMScreenSettings::m_Layer10, &ZMScreenSettings::m_Layer11, &ZMScreenSettings::m_Layer12};
    if (n < 1 || n > kLayerCount)
        return nullptr;
    return &(this->*kLayers[n - 1]);
}

ZMLinkBool* ZMScreenSettings::GetLayerField(int n)
{
    return const_cast<ZMLinkBool*>(layer(n));
}

bool ZMScreenSettings::getLayerFlags(unsigned n) const
{
    return n < 32 && (m_uLayerFlags & (Zm::uint32_t(1) << n)) != 0;
}

void ZMScreenSettings::setLayerFlags(unsigned n, bool on)
{
    if (n >= 32)
        return;
    const Zm::uint32_t bit = Zm::uint32_t(1) << n;
    m_uLayerFlags = on ? (m_uLayerFlags | bit) : (m_uLayerFlags & ~bit);
}

bool ZMScreenSettings::IsLayerVisible(int n) const
{
    const ZMLinkBool* field = layer(n);
    return field == nullptr || field->m_Value;
}

bool ZMScreenSettings::SetLayerVisible(int n, bool visible)
{
    ZMLinkBool* field = GetLayerField(n);
    if (field == nullptr || field->m_Value == visible)
        return false;
    field->m_Value = visible;
    return true;
}

bool ZMScreenSettings::HasLayerLinks(unsigned n) const
{
    const ZMLinkBool* field = n <= unsigned(kLayerCount) ? layer(int(n)) : nullptr;
    return field != nullptr && field->IsLinks();
}

bool ZMScreenSettings::AddLink(long ownId, long externalId, ZMLinkType type, CZMDirection direction,
                               CZMDataDimension dimension, bool isEvent, const QString& subname,
                               const QString& params, bool force)
{
    return m_ScreenLinks.AddLink(ownId, externalId, type, direction, dimension, isEvent, subname,
                                 params, QString(), force);
}

QString ZMScreenSettings::GetLinksToolTip(bool subnameAtFarEnd, int index) const
{
    return m_ScreenLinks.GetLinksToolTip(subnameAtFarEnd, index);
}

QString ZMScreenSettings::GetLinksToolTip(bool subnameAtFarEnd, CZMDirection direction) const
{
    return m_ScreenLinks.GetLinksToolTip(subnameAtFarEnd, direction);
}

bool ZMScreenSettings::UpdateLink(QVariant verb, QVariant argument)
{
    bool result = m_ScreenLinks.UpdateLink(verb, argument);
    for (int n = 1; n <= kLayerCount; ++n)
        result = GetLayerField(n)->UpdateLink(verb, argument) || result;
    return result;
}

bool ZMScreenSettings::Load(const ptree& node, const std::string& path)
{
    int width = m_Size.width();
    int height = m_Size.height();
    ForEachProperty(node, [&](const std::string& name, const ptree& property) {
        if (name == kVariablesPanelWidth)
            readUInt(property, m_uVariablesPanelWidth);
        else if (name == kSizeWidth)
            readInt(property, width);
        else if (name == kSizeHeight)
            readInt(property, height);
        else if (name == kPopupGroup)
            readInt(property, m_iPopupGroup);
        else if (name == kPopupPosX)
            readInt(property, m_iPopupPosX);
        else if (name == kPopupPosY)
            readInt(property, m_iPopupPosY);
        else if (name == kLayerFlags)
            readUInt(property, m_uLayerFlags);
        else if (name == kSetAsStart)
            readBool(property, m_bSetAsStart);
        else if (name == kPopupWindow)
            readBool(property, m_bPopupWindow);
        else if (name == kPanel)
            readBool(property, m_bPanel);
        else if (name == kNearCursor)
            readBool(property, m_bNearTheCursor);
        else if (name == kGlobalCoordinates)
            readBool(property, m_bGlobalCoordinates);
        else if (name == kShowOnStart)
            readBool(property, m_bShowOnStart);
        else if (name == kScaleContent)
            readBool(property, m_bScaleContent);
        else if (name == kColor)
            readColor(property, m_Color);
        else if (name == kPopupTitle)
            readText(property, m_sPopupTitle);
        else if (name == kHotKey)
            readText(property, m_sHotKey);
        else {
            for (int n = 1; n <= kLayerCount; ++n) {
                if (name == layerKey(n)) {
                    GetLayerField(n)->Load(node, name, path);
                    break;
                }
            }
        }
    });
    m_Size = QSize(width, height);
    m_ScreenLinks.FromPropertyTree(node);
    return true;
}

void ZMScreenSettings::Save(ptree& node, const std::string& path) const
{
    AppendProperty(node, kVariablesPanelWidth, std::to_string(m_uVariablesPanelWidth));
    AppendProperty(node, kSizeWidth, NumberText(m_Size.width()));
    AppendProperty(node, kSizeHeight, NumberText(m_Size.height()));
    AppendProperty(node, kColor, ColorToString(m_Color));
    AppendProperty(node, kSetAsStart, BoolToString(m_bSetAsStart));
    AppendProperty(node, kPopupWindow, BoolToString(m_bPopupWindow));
    AppendProperty(node, kPanel, BoolToString(m_bPanel));
    AppendProperty(node, kPopupGroup, NumberText(m_iPopupGroup));
    AppendProperty(node, kNearCursor, BoolToString(m_bNearTheCursor));
    AppendProperty(node, kPopupPosX, NumberText(m_iPopupPosX));
    AppendProperty(node, kPopupPosY, NumberText(m_iPopupPosY));
    AppendProperty(node, kGlobalCoordinates, BoolToString(m_bGlobalCoordinates));
    AppendProperty(node, kShowOnStart, BoolToString(m_bShowOnStart));
    AppendProperty(node, kPopupTitle, Text(m_sPopupTitle));
    AppendProperty(node, kScaleContent, BoolToString(m_bScaleContent));
    AppendProperty(node, kHotKey, Text(m_sHotKey));
    AppendProperty(node, kLayerFlags, std::to_string(m_uLayerFlags));
    // A switched-off layer keeps its field in memory but leaves it out of the file.
    for (int n = 1; n <= kLayerCount; ++n) {
        if (getLayerFlags(unsigned(n)))
            layer(n)->Save(node, layerKey(n), path);
    }
    m_ScreenLinks.ToPropertyTree(node, std::string());
}

ptree& ZMScreenSettings::GetProperties(ptree& properties) const
{
    ptree& triggers = AppendNode(properties, kTriggers);
    const auto trigger = [&triggers](const char* type, const char* value) {
        ptree& node = AppendNode(triggers, kTrigger);
        AppendAttribute(node, kType, type);
        AppendAttribute(node, kValue, value);
    };
    trigger("one_only_on", "panel;near_cursor");
    trigger("null_if_unchecked_one_if_checked", "popup_window;popup_group");
    trigger("null_if_checked", "set_as_start;popup_group");

    ptree& screen = AppendGroup(properties, tr("Screen"));
    AppendRow(screen, kSizeWidth, tr("Width"), kEditorUint, NumberText(m_Size.width()));
    AppendRow(screen, kSizeHeight, tr("Height"), kEditorUint, NumberText(m_Size.height()));
    AppendRow(screen, kColor, tr("Color"), kEditorColor, ColorToString(m_Color));
    AppendRow(screen, kSetAsStart, tr("Set As Start"), kEditorBool, BoolToString(m_bSetAsStart),
              "false_if_true:popup_window");
    AppendRow(screen, kPopupWindow, tr("Pop-up Window"), kEditorBool, BoolToString(m_bPopupWindow),
              "false_if_true:set_as_start");
    AppendRow(screen, kPopupGroup, tr("Group"), kEditorUint1, NumberText(m_iPopupGroup),
              kOptDisableIfNotPopup);
    AppendRow(screen, kPanel, tr("Panel"), kEditorBool, BoolToString(m_bPanel),
              kOptDisableIfNotPopup);
    AppendRow(screen, kNearCursor, tr("Window near cursor"), kEditorBool,
              BoolToString(m_bNearTheCursor), kOptDisableIfNotPopup);
    AppendRow(screen, kPopupPosX, tr("Popup position, X"), kEditorInt, NumberText(m_iPopupPosX),
              kOptPopupNotNearCursor);
    AppendRow(screen, kPopupPosY, tr("Popup position, Y"), kEditorInt, NumberText(m_iPopupPosY),
              kOptPopupNotNearCursor);
    AppendRow(screen, kGlobalCoordinates, tr("Global Coordinates"), kEditorBool,
              BoolToString(m_bGlobalCoordinates), kOptPopupNotNearCursor);
    AppendRow(screen, kShowOnStart, tr("Show on Start"), kEditorBool, BoolToString(m_bShowOnStart),
              kOptPopupNotNearCursor);
    AppendRow(screen, kPopupTitle, tr("Title"), kEditorText, Text(m_sPopupTitle),
              "disable_if_false:popup_window;disable_if_true_or_disabled:panel");
    AppendRow(screen, kScaleContent, tr("Scale content"), kEditorBool,
              BoolToString(m_bScaleContent), "disable_if_true:popup_window");

    ptree& layers = AppendGroup(properties, tr("Layers"));
    for (int n = 1; n <= kLayerCount; ++n) {
        if (getLayerFlags(unsigned(n)))
            layer(n)->GetProperties(layers, layerKey(n), Text(layerTitle(n)), kEditorBool);
    }
    return properties;
}

void ZMScreenSettings::UpdateProperties(ptree& properties, QVariant)
{
    ZM_ASSERT(m_pScreenElement != nullptr);
    int width = m_Size.width();
    int height = m_Size.height();
    ForEachEditedRow(properties, [&](const std::string& name, const ptree& row) {
        if (name == kSizeWidth)
            readInt(row, width);
        else if (name == kSizeHeight)
            readInt(row, height);
        else if (name == kPopupGroup)
            readInt(row, m_iPopupGroup);
        else if (name == kPopupPosX)
            readInt(row, m_iPopupPosX);
        else if (name == kPopupPosY)
            readInt(row, m_iPopupPosY);
        else if (name == kSetAsStart)
            readBool(row, m_bSetAsStart);
        else if (name == kPopupWindow)
            readBool(row, m_bPopupWindow);
        else if (name == kPanel)
            readBool(row, m_bPanel);
        else if (name == kNearCursor)
            readBool(row, m_bNearTheCursor);
        else if (name == kGlobalCoordinates)
            readBool(row, m_bGlobalCoordinates);
        else if (name == kShowOnStart)
            readBool(row, m_bShowOnStart);
        else if (name == kScaleContent)
            readBool(row, m_bScaleContent);
        else if (name == kColor)
            readColor(row, m_Color);
        else if (name == kPopupTitle)
            readText(row, m_sPopupTitle);
        else if (name == kHotKey)
            readText(row, m_sHotKey);
    });
    m_Size = QSize(width, height);

    bool layerChanged = false;
    for (int n = 1; n <= kLayerCount; ++n)
        layerChanged = GetLayerField(n)->UpdateProperties(properties, layerKey(n)) || layerChanged;
    m_pScreenElement->SetNeedRepaint(layerChanged);
}

QColor ZMScreenSettings::ThemeScreenColor(int theme)
{
    return theme == kLightTheme ? QColor(220, 220, 220, 255) : QColor(128, 128, 134, 255);
}

void ZMScreenSettings::SetColorTheme(int theme)
{
    s_iColorTheme = theme;
}

int ZMScreenSettings::ColorTheme()
{
    return s_iColorTheme;
}
