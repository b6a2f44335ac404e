/*
 * Keeps one screen's settings and moves them between memory, the stored tree and the property
 * sheet. A static field table does this for the plain fields, while the twelve layer fields and
 * the screen's own links are handled by hand after it. The layer mask joins the two parts: it is a
 * plain field of the table, and Save and GetProperties use it to choose which layers to write or
 * show. Layer numbers run from 1 and are resolved in layer(), which the other layer methods build
 * on. The colour theme is one value shared by all screens of the process.
 */
#include "core/settings/zm_screen_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <limits>
#include <locale>

using namespace zm_ptree;

namespace {

constexpr char kLayerKeyPrefix[] = "layer";
constexpr char kEditorBool[] = "bool";
constexpr int kLightTheme = 1;

// The sheet group and the option texts of its rows.
constexpr char kScreenGroup[] = QT_TRANSLATE_NOOP("QObject", "Screen");
// The names after each colon are keys of other rows in Fields(), so a key renamed there must be
// renamed in these texts as well.
constexpr char kOptDisableIfNotPopup[] = "disable_if_false:popup_window";
constexpr char kOptPopupNotNearCursor[] =
    "disable_if_false:popup_window;disable_if_true_or_disabled:near_cursor";

// Read and written without a lock. Changing it recolours no existing screen, because each one
// holds its own m_Color.
int s_iColorTheme = kLightTheme;

// The context must be "QObject", the same one QT_TRANSLATE_NOOP marks the texts with, or the
// lookup finds no translation.
QString tr(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// Layer 7 gives "layer7". The same key names the stored property and the sheet row, so loading,
// saving and both sheet methods have to take it from here.
std::string layerKey(int n)
{
    return kLayerKeyPrefix + std::to_string(n);
}

QString layerTitle(int n)
{
    return tr("Layer %1").arg(n);
}

// A screen's flags read as true only for "true" in any letter case; any other text is false.
bool readFlag(const std::string& text, bool& out)
{
    // Reports success for any text, so an unreadable flag becomes false instead of keeping its
    // present value, unlike readMask.
    out = StringToBool(text);
    return true;
}

std::string flagText(const bool& value)
{
    return BoolToString(value);
}

// Any number from 0 to 2^32 - 1, a sign allowed.
bool readMask(const std::string& text, Zm::uint32_t& out)
{
    long value = 0;
    // The range is checked before the narrowing cast, which would turn 4294967296 into 0 and -1
    // into 4294967295. On failure out is left untouched.
    if (!ReadInt64(text, value) || value < 0 || value > long(0xFFFFFFFFu))
        return false;
    out = static_cast<Zm::uint32_t>(value);
    return true;
}

std::string maskText(const Zm::uint32_t& value)
{
    return std::to_string(value);
}

// For int, min() is the most negative value, -2147483648, which a double holds exactly. As a lower
// bound it therefore lets every int through, and only kLargestSide limits a side.
constexpr double kShortestSide = std::numeric_limits<int>::min();

} // namespace

const ZMSettingsFieldTable<ZMScreenSettings>& ZMScreenSettings::Fields()
{
    using S = ZMScreenSettings;
    using Field = ZMSettingsField<S>;
    // Starts a field that defaults to false; the rows below chain their sheet text, options and
    // position onto the result.
    const auto flag = [](const char* key, bool S::*member) {
        return Field::Custom(key, member, false, &readFlag, &flagText);
    };
    // Fields without a Sheet call, such as "hot_key" and "layer_flags", are stored but get no row.
    // Counting the sheet rows from 1, the panel flag is sixth and the group seventh; their
    // positions 7 and 6 swap them, so a sheet row added above them calls for new numbers. Set As
    // Start and Pop-up Window name each other in their options, which keeps a screen from being
    // both on the sheet.
    static const ZMSettingsFieldTable<S> table{
        Field::Custom("variables_panel_width", &S::m_uVariablesPanelWidth, Zm::uint32_t(200),
                      &readMask, &maskText),
        // A side past the largest screen is bounded (its window's picture would take the
        // station); one below 1 is kept as stored, every view and window drawing it as 1, and
        // the sheet offers 0 to kLargestSide.
        Field::Int("size_width", &S::m_iWidth, 1024)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Width"), "uint")
            .Bearable(kShortestSide, kLargestSide),
        Field::Int("size_height", &S::m_iHeight, 768)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Height"), "uint")
            .Bearable(kShortestSide, kLargestSide),
        // The default follows the colour theme; ToDefault sets it.
        Field::Colour("color", &S::m_Color, QColor())
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Color")),
        flag(kScreenSetAsStartKey, &S::m_bSetAsStart)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Set As Start"), kEditorBool)
            .Options("false_if_true:popup_window"),
        flag("popup_window", &S::m_bPopupWindow)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Pop-up Window"), kEditorBool)
            .Options("false_if_true:set_as_start"),
        // The sheet shows the group before the panel flag.
        flag("panel", &S::m_bPanel)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Panel"), kEditorBool)
            .Options(kOptDisableIfNotPopup)
            .SheetPosition(7),
        Field::Int("popup_group", &S::m_iPopupGroup, 0)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Group"), "uint_1")
            .Range(0, 65535) // 0: a screen of no group, which the editor does not offer
            .Options(kOptDisableIfNotPopup)
            .SheetPosition(6),
        flag("near_cursor", &S::m_bNearTheCursor)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Window near cursor"), kEditorBool)
            .Options(kOptDisableIfNotPopup),
        Field::Int("popup_pos_x", &S::m_iPopupPosX, 200)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Popup position, X"))
            .Options(kOptPopupNotNearCursor),
        Field::Int("popup_pos_y", &S::m_iPopupPosY, 200)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Popup position, Y"))
            .Options(kOptPopupNotNearCursor),
        flag("global_coordinates", &S::m_bGlobalCoordinates)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Global Coordinates"), kEditorBool)
            .Options(kOptPopupNotNearCursor),
        flag("show_on_start", &S::m_bShowOnStart)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Show on Start"), kEditorBool)
            .Options(kOptPopupNotNearCursor),
        Field::Text("popup_title", &S::m_sPopupTitle)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Title"))
            .Options("disable_if_false:popup_window;disable_if_true_or_disabled:panel"),
        flag("scale_content", &S::m_bScaleContent)
            .Sheet(kScreenGroup, QT_TRANSLATE_NOOP("QObject", "Scale content"), kEditorBool)
            .Options("disable_if_true:popup_window"),
        Field::Text("hot_key", &S::m_sHotKey, QStringLiteral("No")),
        Field::Custom("layer_flags", &S::m_uLayerFlags, Zm::uint32_t(1), &readMask, &maskText),
    };
    return table;
}

std::string BoolToString(bool value)
{
    return value ? "true" : "false";
}

bool StringToBool(std::string text)
{
    const std::locale global;
    // This overload of tolower takes a char directly, so negative char values need no cast. "TRUE"
    // becomes "true" and matches; "true" with a space beside it does not.
    std::transform(text.begin(), text.end(), text.begin(),
                   [&global](char c) { return std::tolower(c, global); });
    return text == "true";
}

ZMScreenSettings::ZMScreenSettings(ZMCoreScreenElement* owner)
    : m_ScreenLinks(ZMLinkBase::multiple), m_Layer1(true, layerTitle(1)),
      m_Layer2(true, layerTitle(2)), m_Layer3(true, layerTitle(3)), m_Layer4(true, layerTitle(4)),
      m_Layer5(true, layerTitle(5)), m_Layer6(true, layerTitle(6)), m_Layer7(true, layerTitle(7)),
      m_Layer8(true, layerTitle(8)), m_Layer9(true, layerTitle(9)), m_Layer10(true, layerTitle(10)),
      m_Layer11(true, layerTitle(11)), m_Layer12(true, layerTitle(12)), m_pScreenElement(owner)
{
    // Must come before ToDefault, which saves the panel width and puts it back: without this line
    // it would read a member that has no value yet. Here the width becomes 200.
    Fields().SetDefaults(*this);
    ToDefault();
}

void ZMScreenSettings::ToDefault()
{
    // The panel width is the screen editor's, not the screen's: a reset keeps it.
    const Zm::uint32_t panelWidth = m_uVariablesPanelWidth;
    Fields().SetDefaults(*this);
    m_uVariablesPanelWidth = panelWidth;
    // Has to follow SetDefaults, whose table default for the colour is an invalid QColor.
    m_Color = DefaultScreenColor();
    m_ScreenLinks = ZMLinkBase(ZMLinkBase::multiple);
    // The layer fields keep their GUIDs: far ends and undo steps find them by it.
    for (int n = 1; n <= kLayerCount; ++n) {
        // Never null here, since n stays within 1 to kLayerCount.
        ZMLinkBool* field = GetLayerField(n);
        field->m_Value = true;
        field->Clear();
    }
}

const ZMLinkBool* ZMScreenSettings::layer(int n) const
{
    // These are pointers to members, not addresses, so one static table serves every object and
    // stays right for copies. The order matters: layer 1 is entry 0 and layer 12 is entry 11,
    // while 0 and 13 give null.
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
    // Lets the range check and the table live in layer() alone. The cast only removes the const
    // that layer() added, as this method already has write access to the object.
    return const_cast<ZMLinkBool*>(layer(n));
}

bool ZMScreenSettings::getLayerFlags(unsigned n) const
{
    // The test of n comes first because shifting a 32-bit value by 32 or more is undefined. With
    // mask 9 (bits 0 and 3) layer 3 is on, as 9 & 8 is 8. The default mask 1 sets only bit 0,
    // which belongs to no layer, so all twelve start switched off.
    return n < 32 && (m_uLayerFlags & (Zm::uint32_t(1) << n)) != 0;
}

void ZMScreenSettings::setLayerFlags(unsigned n, bool on)
{
    if (n >= 32)
        return;
    const Zm::uint32_t bit = Zm::uint32_t(1) << n;
    // With mask 1 and n = 3, switching on gives 1 | 8 = 9, and switching off again gives 9 & ~8 =
    // 1.
    m_uLayerFlags = on ? (m_uLayerFlags | bit) : (m_uLayerFlags & ~bit);
}

bool ZMScreenSettings::IsLayerVisible(int n) const
{
    const ZMLinkBool* field = layer(n);
    // The mask is not consulted: a layer switched off there still answers with its field's value.
    return field == nullptr || field->m_Value;
}

bool ZMScreenSettings::SetLayerVisible(int n, bool visible)
{
    ZMLinkBool* field = GetLayerField(n);
    // False means that nothing changed, either because n is out of range or because the value was
    // already set. The owner is not told, so a caller that needs a repaint has to act on the
    // answer.
    if (field == nullptr || field->m_Value == visible)
        return false;
    field->m_Value = visible;
    return true;
}

bool ZMScreenSettings::HasLayerLinks(unsigned n) const
{
    // The upper bound is tested while n is still unsigned, so the conversion to int cannot change
    // its value. 0 passes this test and gets null from layer().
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
    // The call stands left of the ||. The other way round, the first true answer would keep the
    // verb from the remaining layers.
    for (int n = 1; n <= kLayerCount; ++n)
        result = GetLayerField(n)->UpdateLink(verb, argument) || result;
    return result;
}

bool ZMScreenSettings::Load(const ptree& node, const std::string& path)
{
    Fields().Load(*this, node);
    // Goes by the properties present in the node, not by the mask, so a layer missing from the
    // node keeps its present field.
    ForEachProperty(node, [&](const std::string& name, const ptree&) {
        for (int n = 1; n <= kLayerCount; ++n) {
            // Whole keys are compared, so "layer12" is not taken for layer 1, and "layer_flags" or
            // "layer13" match no layer.
            if (name == layerKey(n)) {
                GetLayerField(n)->Load(node, name, path);
                break;
            }
        }
    });
    m_ScreenLinks.FromPropertyTree(node);
    return true;
}

void ZMScreenSettings::Save(ptree& node, const std::string& path) const
{
    Fields().Save(*this, node);
    // A switched-off layer keeps its field in memory but leaves it out of the file.
    for (int n = 1; n <= kLayerCount; ++n) {
        // A new object that loads this node gets a left-out layer back as constructed: visible and
        // without links.
        if (getLayerFlags(unsigned(n)))
            layer(n)->Save(node, layerKey(n), path);
    }
    m_ScreenLinks.ToPropertyTree(node, std::string());
}

ptree& ZMScreenSettings::GetProperties(ptree& properties) const
{
    ptree& triggers = AppendNode(properties, kTriggers);
    // Each value lists row keys from Fields(), joined by semicolons, and has to follow any
    // renaming of them.
    const auto trigger = [&triggers](const char* type, const char* value) {
        ptree& node = AppendNode(triggers, kTrigger);
        AppendAttribute(node, kType, type);
        AppendAttribute(node, kValue, value);
    };
    trigger("one_only_on", "panel;near_cursor");
    trigger("null_if_unchecked_one_if_checked", "popup_window;popup_group");
    trigger("null_if_checked", "set_as_start;popup_group");

    Fields().GetProperties(*this, properties);
    ptree& layers = AppendGroup(properties, tr("Layers"));
    for (int n = 1; n <= kLayerCount; ++n) {
        // Only switched-on layers get a row. With the default mask the Layers group is added but
        // stays empty.
        if (getLayerFlags(unsigned(n)))
            layer(n)->GetProperties(layers, layerKey(n), Text(layerTitle(n)), kEditorBool);
    }
    return properties;
}

void ZMScreenSettings::UpdateProperties(ptree& properties, QVariant)
{
    ZM_ASSERT(m_pScreenElement != nullptr);
    Fields().UpdateProperties(*this, properties);
    bool layerChanged = false;
    // All twelve fields are asked, even those without a row. As in UpdateLink, the call comes
    // before the || so that a change in layer 2 does not stop layers 3 to 12 from taking theirs.
    for (int n = 1; n <= kLayerCount; ++n)
        layerChanged = GetLayerField(n)->UpdateProperties(properties, layerKey(n)) || layerChanged;
    // Called after every update, with false when only plain fields changed.
    m_pScreenElement->SetNeedRepaint(layerChanged);
}

QColor ZMScreenSettings::ThemeScreenColor(int theme)
{
    // Any number other than 1 counts as the dark theme, so 0 and 2 give the same colour.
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
