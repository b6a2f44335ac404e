#pragma once

// The property sheet: the panel in the right-hand dock that shows the selected project element
// (or the project itself): a caption with the element's picture and name over a tab widget with
// the properties tab, the items tab and the events tab. An element shows itself with
// SetProperties (its description) followed by SetIHandler (itself). While no project is open only
// "Project not loaded" shows.
//
// The properties tab shows the description's groups, properties and parameters. A click on a
// value opens its value editor; the edited value goes through the model (companion rows,
// triggers), then the editor options of the whole sheet are evaluated and the tab is committed
// to the element as one tree. The event and item rows, links and the tab clipboard join this
// panel later: until then the items and events tabs are empty pages that are shown or hidden as
// the element asks.
//
// Ownership: owns its rows, models and form; keeps the handler as a plain pointer (the handler
// resets the sheet before it goes away; deleting the shown element resets it through OnReset).
// Thread: GUI thread only.
// Errors: none reported.

#include "core/base/izm_element_properties_widget.h"

#include <QFrame>
#include <QSharedPointer>
#include <QStringList>

#include <boost/property_tree/ptree.hpp>

#include <string>

class QLabel;
class QTabWidget;
class ZMCore;
class ZMCoreBaseElement;
class ZMElementPropertiesModel;
class ZMElementPropertiesModelItem;
class ZMElementPropertiesTreeView;
class ZMElementTriggerItem;

using ChildElements_t = QList<ZMCoreBaseElement*>;

class ZMElementPropertiesWidget : public QFrame, public IZMElementPropertiesWidget
{
    Q_OBJECT

public:
    explicit ZMElementPropertiesWidget(QWidget* parent = nullptr);
    ~ZMElementPropertiesWidget() override;

    void SetProperties(const boost::property_tree::ptree& description) override;
    void SetIHandler(IZMPropertiesHandler* handler) override;
    void Reset() override;
    void Raise() override;
    void Recalculate();
    // Writes the properties tab back into a tree and hands it to the shown element; the flags
    // ask the element how to record the change for undo (no flag raised: its ordinary step).
    // suspend switches a shown screen's own undo recording off for the call (a caller that
    // records the step itself). The editor options are evaluated before and after.
    void CommitProperties(bool useUndo, bool save, bool restore, bool clear, bool suspend);
    // Evaluates the editor options of every row of the sheet.
    void UpdatePropertiesModelItemOptions();

    void SetCore(ZMCore* core);
    void ReleaseAll() {}

    IZMPropertiesHandler* Handler() const { return m_pIHandler; }
    QString CaptionText() const;
    ZMElementPropertiesTreeView* PropertiesView() const { return m_pPropertiesView; }
    ZMElementPropertiesModel* PropertiesModel() const { return m_pPropertiesModel; }
    QTabWidget* Tabs() const { return m_pTabs; }
    const QList<QSharedPointer<ZMElementPropertiesModelItem>>& Rows() const { return m_lRows; }
    const QStringList& PropertiesExpanded() const { return m_lPropertiesExpanded; }
    const QList<QPair<ZMElementPropertiesModelItem*, std::string>>& Options() const
    {
        return m_lOptions;
    }

signals:
    void onResize();

public slots:
    void OnReset(ChildElements_t removeElements);
    void OnResetName(ZMCoreBaseElement* pElement);
    // The edited row's editor options are evaluated last from now on, so what it decides wins.
    void OnPropertyValueChanged(ZMElementPropertiesModelItem* row);
    void OnPropertiesValuesChanged(bool useUndo = true, bool save = false, bool restore = false,
                                   bool clear = false);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void retranslate();
    void readGroup(const boost::property_tree::ptree& group);
    ZMElementPropertiesModelItem* readProperty(const boost::property_tree::ptree& node,
                                               ZMElementPropertiesModelItem* parent,
                                               const char* category);
    void readTopProperties(const boost::property_tree::ptree& description);
    void updateTabs(bool events, bool items, const QString& itemsCaption);
    void clearRows();

    QLabel* m_pNotLoaded = nullptr;
    QWidget* m_pLoaded = nullptr;
    QLabel* m_pCaptionPixmap = nullptr;
    QLabel* m_pCaptionText = nullptr;
    QTabWidget* m_pTabs = nullptr;
    QWidget* m_pTabMain = nullptr;
    QWidget* m_pTabItems = nullptr;
    QWidget* m_pTabEvents = nullptr;
    ZMElementPropertiesTreeView* m_pPropertiesView = nullptr;

    ZMCore* m_pCore = nullptr;
    ZMElementPropertiesModel* m_pPropertiesModel = nullptr;
    int m_iRememberedTab = 0;
    int m_iLastCurrentTab = 0;
    boost::property_tree::ptree m_Description;
    QList<QSharedPointer<ZMElementPropertiesModelItem>> m_lRows;
    QList<QPair<ZMElementPropertiesModelItem*, std::string>> m_lOptions;
    QList<QSharedPointer<ZMElementTriggerItem>> m_lTriggers;
    IZMPropertiesHandler* m_pIHandler = nullptr;
    std::string m_sLastCaption;
    int m_iScrollVertical = 0;
    int m_iScrollHorizontal = 0;
    // Titles of the expanded rows of the properties tab: a group the user opened stays open for
    // every element that has a group of that title.
    QStringList m_lPropertiesExpanded;
};
