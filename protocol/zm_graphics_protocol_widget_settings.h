#pragma once

// ZMProtocolSettings: the settings of the event-log widget (screen element 2600), a table of the
// runtime's event log. They hold how the table looks (filling and its gradient, header colour
// and its gradient, rounded corners, grid, header and cell fonts and colours, the selected row),
// the colours of the nine kinds of messages, the three common link fields, the layer and the
// widget's mouse events. The plain and link fields are a field table (the .cpp; see
// core/settings/zm_settings_field_table.h), saved before the events.
//
// The cell colour, the cell font and the message colours are stored but not shown in the
// property sheet; the word-wrap switch is neither stored nor shown.
//
// Ownership: a plain value held by ZMWidgetSettingsGraphicsItemElement<ZMProtocolSettings>, or by
// a widget that paints without an element. Thread: the GUI thread. Errors: nothing fails.

#include "core/base/zm_core_flavour.h"
#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <any>
#include <string>
#include <vector>

class ZMMainThread;

namespace zm_protocol_parts {

// The look of the table: filling, header, grid, fonts, selected row and the two gradients.
struct Look
{
    QColor FillingColor() const { return m_FillingColor; }
    void setFillingColor(const QColor& colour) { m_FillingColor = colour; }
    int BorderRadius() const { return m_iBorderRadius; }
    void setBorderRadius(int& radius) { m_iBorderRadius = radius; }
    bool Grid() const { return m_bGrid; }
    void setGrid(bool& grid) { m_bGrid = grid; }
    QColor HeaderColor() const { return m_HeaderColor; }
    void setHeaderColor(const QColor& colour) { m_HeaderColor = colour; }
    QColor GridColor() const { return m_GridColor; }
    void setGridColor(const QColor& colour) { m_GridColor = colour; }
    QColor GetTextColor() const { return m_TextColor; }
    void SetTextColor(const QColor& colour) { m_TextColor = colour; }
    QString GetTextFont() const { return m_sTextFont; }
    void SetTextFont(const QString& font) { m_sTextFont = font; }
    QColor GetCellsTextColor() const { return m_CellsTextColor; }
    void SetCellsTextColor(const QColor& colour) { m_CellsTextColor = colour; }
    QString GetCellsTextFont() const { return m_sCellsTextFont; }
    void SetCellsTextFont(const QString& font) { m_sCellsTextFont = font; }
    QColor SelectedRowColor() const { return m_SelectedRowColor; }
    void setSelectedRowColor(const QColor& colour) { m_SelectedRowColor = colour; }
    int GetGradient() const { return m_iGradient; }
    void SetGradient(int& kind) { m_iGradient = kind; }
    QColor GradientSecondColor() const { return m_GradientSecondColor; }
    void setGradientSecondColor(const QColor& colour) { m_GradientSecondColor = colour; }
    int GetHeadGradient() const { return m_iHeadGradient; }
    void SetHeadGradient(int& kind) { m_iHeadGradient = kind; }
    QColor HeadGradientSecondColor() const { return m_HeadGradientSecondColor; }
    void setHeadGradientSecondColor(const QColor& colour) { m_HeadGradientSecondColor = colour; }
    int GetLightPosition1() const { return m_iLightPosition1; }
    void SetLightPosition1(int percent) { m_iLightPosition1 = percent; }
    int GetLightPosition2() const { return m_iLightPosition2; }
    void SetLightPosition2(int percent) { m_iLightPosition2 = percent; }
    bool GetWordWrap() const { return m_bWordWrap; }
    void SetWordWrap(bool& wrap) { m_bWordWrap = wrap; }

    QColor m_FillingColor;
    int m_iBorderRadius = 12;
    bool m_bGrid = true;
    QColor m_HeaderColor;
    QColor m_GridColor;
    QColor m_TextColor;
    QString m_sTextFont;
    QColor m_CellsTextColor;
    QString m_sCellsTextFont;
    QColor m_SelectedRowColor;
    int m_iGradient = 0;
    QColor m_GradientSecondColor;
    int m_iHeadGradient = 1;
    QColor m_HeadGradientSecondColor;
    int m_iLightPosition1 = 70;
    int m_iLightPosition2 = 60;
    bool m_bWordWrap = false;
};

// The row colours of the kinds of messages (see ZMProtocolMessageItem's kind).
struct MessageColours
{
    QColor GetNoMessageColor() const { return m_NoMessageColor; }
    QColor GetNormalMessageColor() const { return m_NormalMessageColor; }
    void SetNormalMessageColor(const QColor& c) { m_NormalMessageColor = c; }
    QColor GetWarning1MessageColor() const { return m_Warning1MessageColor; }
    void SetWarning1MessageColor(const QColor& c) { m_Warning1MessageColor = c; }
    QColor GetWarning2MessageColor() const { return m_Warning2MessageColor; }
    void SetWarning2MessageColor(const QColor& c) { m_Warning2MessageColor = c; }
    QColor GetAlarm1MessageColor() const { return m_Alarm1MessageColor; }
    void SetAlarm1MessageColor(const QColor& c) { m_Alarm1MessageColor = c; }
    QColor GetAlarm2MessageColor() const { return m_Alarm2MessageColor; }
    void SetAlarm2MessageColor(const QColor& c) { m_Alarm2MessageColor = c; }
    QColor GetDefectMessageColor() const { return m_DefectMessageColor; }
    void SetDefectMessageColor(const QColor& c) { m_DefectMessageColor = c; }
    QColor GetErrorMessageColor() const { return m_ErrorMessageColor; }
    void SetErrorMessageColor(const QColor& c) { m_ErrorMessageColor = c; }
    QColor GetFalsityMessageColor() const { return m_FalsityMessageColor; }
    void SetFalsityMessageColor(const QColor& c) { m_FalsityMessageColor = c; }

    QColor m_NoMessageColor;
    QColor m_NormalMessageColor;
    QColor m_Warning1MessageColor;
    QColor m_Warning2MessageColor;
    QColor m_Alarm1MessageColor;
    QColor m_Alarm2MessageColor;
    QColor m_DefectMessageColor;
    QColor m_ErrorMessageColor;
    QColor m_FalsityMessageColor;
};

} // namespace zm_protocol_parts

class ZMProtocolSettings : public zm_protocol_parts::Look,
                           public zm_protocol_parts::MessageColours,
                           public zm_item_parts::Common
{
public:
    using ptree = boost::property_tree::ptree;

    ZMProtocolSettings() : m_Events(ZMContainerEventsType::Widget) { ToDefault(); }
    ZMProtocolSettings(const ZMProtocolSettings&) = delete;
    ZMProtocolSettings& operator=(const ZMProtocolSettings&) = delete;

    // Every field to its default (the fonts from the application font's family), fresh link
    // fields and the events of a new container.
    void ToDefault();
    // The stored rows (document order, later duplicates win) and the "events" child.
    bool Load(const ptree& node, const std::string& mode);
    // Every stored row in table order, then the events.
    void Save(ptree& node, const std::string& mode) const;
    ptree& GetProperties(ptree& tree) const;
    // The hint of the widget element is not used here.
    void UpdateProperties(ptree& tree, const QVariant& hint = QVariant());
    void InitFromAny(const std::any&) {}
    ZMEventsContainer* GetEventsContainer() { return &m_Events; }
    const ZMEventsContainer* GetEventsContainer() const { return &m_Events; }
    std::vector<ZMLinkBase*> LinkFields();

    static const ZMSettingsFieldTable<ZMProtocolSettings>& Fields();

#if defined(ZM_RTM)
    // The cycle's hooks: the event log takes no part of its own beyond its linked fields.
    void DoThreadInit(ZMMainThread*) {}
    void DoThreadRead(ZMMainThread*) {}
    void DoThreadWrite(ZMMainThread*) {}
#endif

private:
    ZMEventsContainer m_Events;
};
