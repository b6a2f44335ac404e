#pragma once

// The tag pages' share of the data-source editors: the value controls of a tag (direction,
// format, execute mode, work at the start, initial value, unit, archive, message dictionary) and
// the processing group with its limits, limit checks, border-crossing dictionary and tracking.
// Read/write tags, Modbus registers, SQL queries and generators use it; a page has the controls
// it needs, found by object name when SetUpTag runs, and the others are left out.
//
// The tag controls are bound to their fields by key (BindTagFields adds their bindings to the
// page's own); what no binding says stays here: the processing switch, which shows the processing
// form, the form's visibility by format, the dictionary and unit lists, and the controls that
// follow the direction. The rest of the settings is reached through IZMTagValueFields, which each
// page makes over its element (ZMTagValueFieldsOf for the settings classes that have the whole
// value part).
//
// The initial value is stored key by key while it reads as a number; an edit that ends (Return,
// the focus leaving) on a text that reads as none ("2,5", "12x") takes back the text it began with,
// so that no number it passed through stays stored, and the status bar says why.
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

// What the tag page reads of one tag's settings beside its bound fields: the processing part,
// the initial value (shown by a page that does not store it) and the dictionary (to fill its list).
class IZMTagValueFields
{
public:
    virtual ~IZMTagValueFields() = default;
    virtual ZMProcessingDataSettings& Processing() = 0;
    virtual QString DefaultValue() = 0;
    virtual int MessageLogIndex() = 0;
};

// The value part of Element's settings (Element::GetSettings() gives a reference).
template <class Element> class ZMTagValueFieldsOf final : public IZMTagValueFields
{
public:
    explicit ZMTagValueFieldsOf(Element* element) : m_pElement(element) {}
    ZMProcessingDataSettings& Processing() override { return s(); }
    QString DefaultValue() override { return s().DefaultValue(); }
    int MessageLogIndex() override { return s().MessageLogIndex(); }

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
    void on_gbProcessing_toggled(bool on);

protected:
    struct TagOptions
    {
        // A format change makes a full update; otherwise it only marks the project modified.
        bool formatFullUpdate = true;
        // The controls of written values follow the direction while the page is shown.
        bool directionTimer = true;
        // An edit of the initial value is stored (otherwise the value is only shown).
        bool storesValue = true;
        // The tag's own dictionary is stored (otherwise its list is shown and stores nothing).
        bool storesDictionary = true;
    };

    ZMDriverTagEditorPage(ZMCoreBaseElement* element, QWidget* parent);

    // After SetUpFrame: fills the unit list, hides the processing form and the physical
    // quantity, finds the tag controls present and connects what no binding says.
    void SetUpTag(std::unique_ptr<IZMTagValueFields> fields, const TagOptions& options);
    // After SetUpTag: binds the page's own bindings and those of the tag controls present, as
    // BindFields does.
    void BindTagFields(zm_driver_pages::BoundFields fields,
                       std::vector<zm_driver_pages::FieldBinding> bindings);
    // Every bound control (the page's own too), then the rest of the tag controls; the caller
    // has blocked the form-widget list.
    void FillTagControls();
    // The value's label where the page shows the value without binding it (the row's text).
    void ShowUnboundValueText();

    void showEvent(QShowEvent* event) override;
    void OnUpdateTimer() override;

private:
    // The bindings of the tag controls the page has.
    std::vector<zm_driver_pages::FieldBinding> tagBindings() const;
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
    ZMComboBox1* m_pBordersMessageLog = nullptr;
};

namespace zm_driver_pages {

// The dictionaries of types below the editing context's objects node: "None" (-1) first, then
// each as its path below the dictionaries folder with its id; the item whose id (as a 32-bit
// number) is stored becomes current, else "None". The combo's signals stay blocked meanwhile.
void FillDictionaryCombo(QComboBox* combo, int stored, const QList<ZMElementType>& types,
                         const QString& noneText);
// The id an item of a dictionary combo stands for, as a 32-bit number (0 when none converts).
int DictionaryIdAt(const QComboBox* combo, int index);
// A dictionary combo as a bound control: the item of the stored id ("None" when no item has it),
// and the id of the item chosen. The list itself is the page's (FillDictionaryCombo).
extern const ControlConversion kDictionaryItem;
// The four message dictionary kinds a tag's own dictionary may be.
QList<ZMElementType> TagDictionaryTypes();

} // namespace zm_driver_pages
