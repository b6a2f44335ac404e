#pragma once

// The content of the project tree dock: the open project as one or more project tree views
// stacked in a vertical splitter, each with buttons to add a view below and to close itself. The
// number of views and their heights are kept per project in the settings store, in the group
// "<last project file>/ProjectNavigator". The panel relays its views' signals to the main window
// and passes the project's change notifications to every view.
//
// ZMProjectsTreeWidgetContainer gives code without a main window the dock, the panel and the
// element selected last in any view.
//
// Ownership: the panel owns the splitter and the views; the project belongs to the main window.
// Thread: GUI thread only.
// Errors: none reported; stored values of the wrong length are ignored.

#include "zm_common/process/zm_lazy_singleton.h"
#include "zm_common/values/zm_types.h"

#include <QObject>
#include <QVariant>
#include <QWidget>

#include <memory>

class QDockWidget;
class QScrollArea;
class QSplitter;
class QVBoxLayout;
class ZMCore;
class ZMCoreBaseElement;
class ZMProjectsTreeWidget;
class ZMTreeDeletionHistory;

using ChildElements_t = QList<ZMCoreBaseElement*>;

class ZMProjectsTreeSplitWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMProjectsTreeSplitWidget(QWidget* parent = nullptr);

    void SetCore(ZMCore* core);
    void ReleaseAll();
    void DoubleClickOnFirstScreen();
    void DoWantSplit();
    void UpdateIndexces();
    void ClearAll();

    QSplitter* Splitter() const { return m_pSplitter; }
    QList<ZMProjectsTreeWidget*> TreeWidgets() const;

public slots:
    void OnAboutChanged();
    void OnChanged();
    void OnRepaint(QVariant object);
    void OnRepaint();

signals:
    void onNewElements(ChildElements_t elements);
    void onElementNameChanged(ZMCoreBaseElement* pElement);
    void onBeforeDeleteElements(ChildElements_t elements);
    void onAfterDeleteElements();
    void onDeleteLink(ZMCoreBaseElement* pElement, Zm::int32_t index);
    void onWantEditElement(ZMCoreBaseElement* pElement, ZMCoreBaseElement* childElement);
    void onWantDropElement(QWidget* sender, ZMCoreBaseElement* pElement,
                           Qt::KeyboardModifiers modifiers);
    void onResize();

private slots:
    void OnWantSplit();
    void OnWantClose();
    void OnElementNameChanged(ZMCoreBaseElement* pElement);
    void OnSaveStateAll(ZMProjectsTreeWidget* sender);
    void OnUpdateAll(ZMProjectsTreeWidget* sender);
    void OnUpdate(ZMProjectsTreeWidget* sender);

private:
    // The project's group in the settings store.
    static QString settingsGroup();
    QList<ZMProjectsTreeWidget*> othersThan(QObject* sender) const;
    void makeSectionsFixed();

    QScrollArea* m_pScrollArea = nullptr;
    QVBoxLayout* m_pContentLayout = nullptr;
    QSplitter* m_pSplitter = nullptr;
    ZMCore* m_pCore = nullptr;
    // One history of deletions for all the views: a deletion in one is undone in any.
    std::shared_ptr<ZMTreeDeletionHistory> m_pDeletions;
};

class ZMProjectsTreeWidgetContainer : public QObject,
                                      public ZMLazySingleton<ZMProjectsTreeWidgetContainer>
{
    Q_OBJECT

public:
    QDockWidget* m_pDock = nullptr;
    ZMProjectsTreeSplitWidget* m_pPanel = nullptr;
    // The element selected last in any project tree view; cleared when it is deleted.
    ZMCoreBaseElement* m_pSelectedElement = nullptr;

private:
    friend class ZMLazySingleton<ZMProjectsTreeWidgetContainer>;
    ZMProjectsTreeWidgetContainer() = default;
};

extern template class ZMLazySingleton<ZMProjectsTreeWidgetContainer>;
