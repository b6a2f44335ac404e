#pragma once

// Signal generators: simulated data sources whose value the generator plug-in produces at run
// time. Five kinds, which differ only in the waveform text their constructor puts into the
// settings: "generator" (kind 62) "Saw signal", "generator0" (63) "Triangle", "generator1" (64)
// "Sine", "generator2" (65) "Meander", "generator3" (66) "Random number". The usual tree is
// "Generators" folder (kind 60), generator groups (kind 61, possibly nested), generators; the
// elements check neither parent nor children.
//
// A generator is a link end like a driver tag: its link records live in its settings, its data
// dimension follows its format (0 UINT, 1 UDINT, anything else LREAL) and its direction is the
// settings' direction, which is always input, and it answers as a tag (its value-processing
// part, a copy's settings from it as a template). It refers to no filter and no message
// dictionary, so it never keeps one from being deleted. A loaded generator takes the waveform
// text stored in the project file, so the stored text, not the class, decides its waveform.
//
// Ownership, thread and errors: as ZMCoreLinkEndElement (the parent owns the element through a
// shared pointer, the element its settings by value; destruction drops the far halves first; GUI
// thread; nothing throws, results report).

#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/elements/zm_core_link_end_element.h"
#include "core/elements/zm_core_value_element_base.h"
#include "core/settings/zm_generator_settings.h"

#if defined(ZM_RTM)
#include "core/base/zm_core_driver_base_element.h"
#include "zm_common/plugins/zm_driver_generator_interface.h"
#endif

// The key under which the development environment registers the generator editor page.
inline constexpr char kGeneratorEditor[] = "ZMGeneratorEditorWidget";

// At run time a generator is a driver and a value in one element; it has no editor there
// (zm_core_value_element_base.h).
using ZMCoreGeneratorBase = ZMDatableDriverElementBase<ZMCoreEditableElement<kGeneratorEditor>>;

// Generators take the screen editor's maintenance verbs on their link field.
using ZMCoreGeneratorLinkEnd = ZMCoreLinkEndElement<ZMCoreGeneratorBase, ZMGeneratorSettings,
                                                    zm_link_end::kTakesMaintenanceVerbs>;
// Instantiated once, in the generators' own file.
extern template class ZMCoreLinkEndElement<ZMCoreGeneratorBase, ZMGeneratorSettings,
                                           zm_link_end::kTakesMaintenanceVerbs>;

class ZMCoreGeneratorElement : public ZMCoreGeneratorLinkEnd,
                               public ZMCoreLinkEndDriverTag<ZMCoreGeneratorElement>
{
public:
    ~ZMCoreGeneratorElement() override;

    // By format: 0 UINT, 1 UDINT, any other LREAL.
    CZMDataDimension GetDimension() override;
    // The settings' direction: input.
    CZMDirection GetDirection() override;

#if defined(ZM_RTM)
    // --- Run time (zm_core_generator_elements_rtm.cpp).
    ZMExternalDataSettings* GetExternalSettings() override
    {
        return nullptr;
    }
    QString GetLibraryName() const override
    {
        return m_Settings.Library();
    }
    const ZMPluginFamily& GetPluginFamily() const override
    {
        return kZMGeneratorDriverPlugin;
    }

    // The value slot's dimension for a format: 0 UINT, 1 UDINT, any other LREAL.
    static CZMDataDimension ValueDimension(int format);
#endif

protected:
    // The common part, then the kind's waveform text into the settings.
    ZMCoreGeneratorElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                           int subtype, const QString& position, const QString& generatorType);

#if defined(ZM_RTM)
    ZMDriverInterpreterKind OwnInterpreterKind() const override
    {
        return ZMDriverInterpreterKind::Generator;
    }
    // Stage 0: under the value lock held for writing, the value slot becomes 0 of the format's
    // dimension, then the interpreter is made, bound and started; the changed flag stays.
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    // Stage 2: the plug-in's value at the stage time.
    void OnThreadRead(ZMMainThread* thread) override;
#endif
};

class ZMCoreGeneratorElement_SawSignal : public ZMCoreGeneratorElement
{
public:
    ZMCoreGeneratorElement_SawSignal(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                     QString name, int subtype = -1,
                                     const QString& position = QString());
};

class ZMCoreGeneratorElement_Triangle : public ZMCoreGeneratorElement
{
public:
    ZMCoreGeneratorElement_Triangle(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                    QString name, int subtype = -1,
                                    const QString& position = QString());
};

class ZMCoreGeneratorElement_Sine : public ZMCoreGeneratorElement
{
public:
    ZMCoreGeneratorElement_Sine(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                QString name, int subtype = -1,
                                const QString& position = QString());
};

class ZMCoreGeneratorElement_Meander : public ZMCoreGeneratorElement
{
public:
    ZMCoreGeneratorElement_Meander(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                   QString name, int subtype = -1,
                                   const QString& position = QString());
};

class ZMCoreGeneratorElement_RandomNumber : public ZMCoreGeneratorElement
{
public:
    ZMCoreGeneratorElement_RandomNumber(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                        QString name, int subtype = -1,
                                        const QString& position = QString());
};
