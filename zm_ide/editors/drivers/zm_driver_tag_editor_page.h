#pragma once

// The tag pages' share of the data-source editors: the value controls of a tag (direction,
// format, execute mode, work at the start, initial value, unit, archive, message dictionary) and
// the processing group with its limits, limit checks, border-crossing dictionary and tracking.
// Read/write tags, Modbus registers, SQL queries and generators use it; a page has the controls
// it needs, found by object name when SetUpTag runs, and the others are left out.
//
// The settings are reached through IZMTagValueFields, which each page makes over its element
// (ZMTagValueFieldsOf for the settings classes that have the whole value part).
//
// The dictionary lists are rebuilt from the project whenever the page is shown and whenever
// their list is about to open. While the page is shown a 200 ms timer lets the controls of
// written values follow the direction.
//
// Ownership, thread and errors as the frame (zm_driver_editor_page.h).

#include "zm_ide/editors/drivers/zm_driver_editor_page.h"

#include "core/base/zm_core_element_type.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class ZMComboBox1;
class ZMProcessingDataSettings;

// The value part of one tag's settings. The pages read direction, format and execute mode
// through the processing part's own getters.
class IZMTagValueFields
{
public:
    virtual ~IZMTagValueFields() = default;
    virtual ZMProcessingDataSettings& Processing() = 0;
    virtual void setDirection(int direction) = 0;
    virtual void setFormat(int format) = 0;
    virtual void setExecute(int mode) = 0;
    virtual bool WorkAtStart() = 0;
    virtual void setWorkAtStart(bool work) = 0;
    virtual QString DefaultValue() = 0;
    virtual void setDefaultValue(const QString& value) = 0;
    virtual int MessageLogIndex() = 0;
    virtual void setMessageLogIndex(int id) = 0;
};

// The value part of Element's settings (Element::GetSettings() gives a reference).
template <class Element> class ZMTagValueFieldsOf final : public IZMTagValueFields
{
public:
    explicit ZMTagValueFieldsOf(Element* element) : m_pElement(element) {}
    ZMProcessingDataSettings& Processing() override { return s(); }
    void setDirection(int direction) override { s().setDirection(direction); }
    void setFormat(int format) override { s().setFormat(format); }
    void setExecute(int mode) override { s().setExecute(mode); }
    bool WorkAtStart() override { return s().WorkAtStart(); }
    void setWorkAtStart(bool work) override { s().setWorkAtStart(work); }
    QString DefaultValue() override { return s().DefaultValue(); }
    void setDefaultValue(const QString& value) override { s().setDefaultValue(value); }
    int MessageLogIndex() override { return s().MessageLogIndex(); }
    void setMessageLogIndex(int id) override { s().setMessageLogIndex(id); }

private:
    auto& s() { return m_pElement->GetSettings(); }
    Element* m_pElement;
};

class ZMDriverTagEditorPage : public ZMDriverEditorPage
{
    Q_OBJECT

public slots:
    void OnAboutToShowMessageLogComboBoxs();
    void OnAboutToShowMessageLogBordersComboBoxs();
    void OnMessageLogBordersIndexChanged(int index);
    void onHLEditingFinished(const QString& text);
    void onHAEditingFinished(const QString& text);
    void onHWEditingFinished(const QString& text);
    void onLLEditingFinished(const QString& text);
    void onLAEditingFinished(const QString& text);
    void onLWEditingFinished(const QString& text);
    void onHystEditingFinished(const QString& text);
    void onDeadZoneEditingFinished(const QString& text);
    void onBordersClick(bool on);
    void onTrackingClick(bool on);
    void on_cbDirection_currentIndexChanged(int index);
    void on_cbFormat_currentIndexChanged(int index);
    void on_cbExecute_currentIndexChanged(int index);
    void on_cbWorkAtStart_toggled(bool on);
    void on_leValue_textChanged(const QString& text);
    void on_cbMessageLog_currentIndexChanged(int index);
    void on_gbProcessing_toggled(bool on);
    void on_cbDimension_currentTextChanged(const QString& text);
    void on_cbToArchive_clicked();

protected:
    struct TagOptions
    {
        // A format change makes a full update; otherwise it only marks the project modified.
        bool formatFullUpdate = true;
        // The controls of written values follow the direction while the page is shown.
        bool directionTimer = true;
        // An edit of the initial value is stored.
        bool storesValue = true;
    };

    ZMDriverTagEditorPage(ZMCoreBaseElement* element, QWidget* parent);

    // After SetUpFrame: fills the unit list, hides the processing form and the physical
    // quantity, finds the processing form's controls and connects every tag control present.
    void SetUpTag(std::unique_ptr<IZMTagValueFields> fields, const TagOptions& options);
    // The tag controls from the settings; the caller has blocked the form-widget list.
    void FillTagControls();

    void showEvent(QShowEvent* event) override;
    void OnUpdateTimer() override;

private:
    void setLimit(const QString& text, double (ZMProcessingDataSettings::*get)() const,
                  void (ZMProcessingDataSettings::*set)(double));
    void updateProcessingVisibility();

    std::unique_ptr<IZMTagValueFields> m_pFields;
    TagOptions m_TagOptions;
    bool m_bProcessing = false;

    QComboBox* m_pDirection = nullptr;
    QComboBox* m_pFormat = nullptr;
    QComboBox* m_pExecute = nullptr;
    QCheckBox* m_pWorkAtStart = nullptr;
    QLabel* m_pExecuteLabel = nullptr;
    QLabel* m_pValueLabel = nullptr;
    QLineEdit* m_pValue = nullptr;
    ZMComboBox1* m_pMessageLog = nullptr;
    QComboBox* m_pDimension = nullptr;
    QCheckBox* m_pToArchive = nullptr;
    QGroupBox* m_pProcessingGroup = nullptr;
    QWidget* m_pProcessingWidget = nullptr;
    QList<QLineEdit*> m_lLimits; // HL, HA, HW, LL, LA, LW, Hyst, DeadZone
    QGroupBox* m_pBorders = nullptr;
    ZMComboBox1* m_pBordersMessageLog = nullptr;
    QCheckBox* m_pTracking = nullptr;
};

namespace zm_driver_pages {

// The dictionaries of types below the editing context's objects node: "None" (-1) first, then
// each as its path below the dictionaries folder with its id; the item whose id (as a 32-bit
// number) is stored becomes current, else "None". The combo's signals stay blocked meanwhile.
void FillDictionaryCombo(QComboBox* combo, int stored, const QList<ZMElementType>& types,
                         const QString& noneText);
// The id an item of a dictionary combo stands for, as a 32-bit number (0 when none converts).
int DictionaryIdAt(const QComboBox* combo, int index);
// The four message dictionary kinds a tag's own dictionary may be.
QList<ZMElementType> TagDictionaryTypes();

} // namespace zm_driver_pages
