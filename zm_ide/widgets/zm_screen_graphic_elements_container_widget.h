#pragma once

// Stand-ins for the two palettes of the right-hand docks: the screen element palette and the FBD
// block palette. They take the calls the main window makes on them (owner, project, release,
// change notifications) and show a note; the palettes' element lists, plug-in tabs, resource
// panels and block libraries come with the palettes themselves.
//
// Ownership: children of their docks; the project and owner are plain pointers.
// Thread: GUI thread only.
// Errors: none.

#include <QWidget>

class ZMCore;
class ZMCoreBaseElement;

class ZMScreenGraphicElementsContainerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMScreenGraphicElementsContainerWidget(QWidget* parent = nullptr);
    void Init(bool withPlugins) { m_bPlugins = withPlugins; }
    void SetOwner(ZMCoreBaseElement* owner, ZMCore* core)
    {
        m_pOwner = owner;
        m_pCore = core;
    }
    void ReleaseAll() {}
    ZMCoreBaseElement* Owner() const { return m_pOwner; }

public slots:
    void OnAboutChanged() {}
    void OnChanged() {}

private:
    ZMCoreBaseElement* m_pOwner = nullptr;
    ZMCore* m_pCore = nullptr;
    bool m_bPlugins = false;
};

class ZMProgramFBDBlocksContainerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZMProgramFBDBlocksContainerWidget(QWidget* parent = nullptr);
    void SetCore(ZMCore* core) { m_pCore = core; }
    void SetOwner(ZMCoreBaseElement* owner) { m_pOwner = owner; }
    void ReleaseAll() {}
    ZMCoreBaseElement* Owner() const { return m_pOwner; }

public slots:
    void OnAboutChanged() {}
    void OnChanged() {}

private:
    ZMCoreBaseElement* m_pOwner = nullptr;
    ZMCore* m_pCore = nullptr;
};
