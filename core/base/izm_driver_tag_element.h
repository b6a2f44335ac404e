#pragma once

// The tag of a data-source family (a read/write tag, a Modbus register, a generator, an SQL
// query): a link end whose settings carry the value-processing part. The development environment
// treats every kind of tag alike through it: the export checks the tag's limits, and Create by
// Template fills each new copy from its template. A tag class implements it by deriving from
// ZMCoreLinkEndDriverTag<itself> (zm_core_link_end_element.h); reached from a ZMCoreBaseElement
// by dynamic_cast, and every family row's tag kind answers it (tst_zm_driver_family).
//
// Ownership: implemented by the element itself; never deleted through. The settings handed out
// belong to the element and stay valid while it lives.
// Thread: GUI thread in the development environment; no lock.
// Errors: none; TakeSettingsOf reports an element of another class by its result.

class ZMCoreBaseElement;
class ZMProcessingDataSettings;

class IZMDriverTagElement
{
public:
    // The value-processing part of the tag's own settings.
    virtual const ZMProcessingDataSettings& ProcessingSettings() const = 0;
    // The settings of templ, a tag of the same class, without its links; this element keeps its
    // own link GUID, since far ends tell link fields apart by it. False, and nothing changed,
    // when templ is of another class.
    virtual bool TakeSettingsOf(const ZMCoreBaseElement& templ) = 0;
    // The limit checks' runtime state back to none known (ZMProcessingDataSettings::
    // RestartLimitState), at the start of each run.
    virtual void RestartLimitState() = 0;

protected:
    ~IZMDriverTagElement() = default;
};
