#pragma once

// System variables: link ends whose value the runtime produces itself, one parameter chosen from
// the fixed list of the element's kind. The system kind (element kind 78, "sys_var_system")
// offers cycle statistics, the date-and-time kind (79, "sys_var_datetime") time counters and the
// day of the week. Both deliver a LINT and are read and written (direction 2) whatever parameter
// is chosen. The project file stores the index of the chosen parameter, never the captions; the
// captions are rebuilt, translated, by every construction.
//
// Ownership, thread and errors: as ZMCoreLinkEndElement. An index outside the kind's list is kept
// and saved back unchanged; nothing is reported.

#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/elements/zm_core_link_end_element.h"
#include "core/elements/zm_core_value_element_base.h"
#include "core/settings/zm_system_variable_settings.h"

#include <QList>
#if defined(ZM_RTM)
#include <QElapsedTimer>
#endif
#include <QString>

// The key under which the development environment registers the system variables' editor page.
inline constexpr char kSystemVariableEditor[] = "ZMSystemVariableEditorWidget";

// Instantiated once, in this kind's own file.
extern template class ZMCoreLinkEndElement<
    ZMValueElementBase<ZMCoreEditableElement<kSystemVariableEditor>>, ZMSystemVariableSettings>;

class ZMCoreSystemVariableElement
    : public ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreEditableElement<kSystemVariableEditor>>,
                                  ZMSystemVariableSettings>
{
public:
    ~ZMCoreSystemVariableElement() override;

    // The captions of the kind's parameters, in index order, and the chosen index (-1 none); for
    // reading and writing by the editor page.
    QList<QString>& ParametersList() { return m_Settings.ParametersList(); }
    int& Parameter() { return m_Settings.Parameter(); }

    // Fixed for both kinds: a 64-bit signed value, read and written.
    CZMDirection GetDirection() override;
    CZMDataDimension GetDimension() override;

protected:
#if defined(ZM_RTM)
    // Stage 0: the value slot becomes LINT 0 (the changed flag stays).
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    // Stage 10, read half: the chosen parameter's number, stored into the value's dimension; an
    // equal value is not stored. A kind without a number for its parameter stores nothing.
    void OnThreadRead(ZMMainThread* thread) override;
    // The number of the chosen parameter now; false when the kind computes none for it.
    virtual bool ParameterValue(double& number) = 0;
#endif

    // The common part with the kind's captions; a new element (isNew, added by the user) chooses
    // the first parameter, one read from the project file has none until Load finds it.
    ZMCoreSystemVariableElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                QString name, bool isNew, int subtype, const QString& position,
                                const QList<QString>& parameters);
};

// Cycle statistics: the real cycle time in us and ms, the cycle counter, the calculated and the
// real delta in us.
class ZMCoreSystemVariableSystemElement : public ZMCoreSystemVariableElement
{
public:
    ZMCoreSystemVariableSystemElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                      QString name, bool isNew, int subtype = -1,
                                      const QString& position = QString());
    ~ZMCoreSystemVariableSystemElement() override;

    // The kind's captions, translated now.
    static QList<QString> Parameters();

#if defined(ZM_RTM)
protected:
    // From the workstation's cycle statistics; none for parameters outside 0 to 4.
    bool ParameterValue(double& number) override;
#endif
};

// Time counters in milliseconds, seconds, minutes and hours, and the day of the week.
class ZMCoreSystemVariableDateTimeElement : public ZMCoreSystemVariableElement
{
public:
    ZMCoreSystemVariableDateTimeElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                        QString name, bool isNew, int subtype = -1,
                                        const QString& position = QString());
    ~ZMCoreSystemVariableDateTimeElement() override;

    static QList<QString> Parameters();

#if defined(ZM_RTM)
protected:
    // Restarts the run's clock for parameters 1 and 2.
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    // From the system clock (local time) and the run's clock; 0 for unknown parameters.
    bool ParameterValue(double& number) override;

private:
    QElapsedTimer m_RunTimer;
#endif
};
