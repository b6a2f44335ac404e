/*
 * Builds the two kinds of system variables on one common class. Each kind's constructor passes its
 * own caption list to the common constructor, which puts it into the settings and, for a new
 * element, chooses the first entry. From then on the choice is only an index, so the order of the
 * captions is what gives a stored number its meaning. Direction and data type do not depend on the
 * choice.
 */
#include "core/elements/zm_core_system_variable_element.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_link_end_element_p.h"
#include "zm_common/process/zm_assert.h"

#include <QObject>

#include <utility>

template class ZMCoreLinkEndElement<
    ZMValueElementBase<ZMCoreEditableElement<kSystemVariableEditor>>, ZMSystemVariableSettings>;

namespace {

// Both kinds are told whether they are new: a new one chooses its first parameter.
const ZMTreeNodeElementRegistration<ZMCoreSystemVariableSystemElement> systemRegistration{
    ZMElementType::Sys_Var_System};
const ZMTreeNodeElementRegistration<ZMCoreSystemVariableDateTimeElement> dateTimeRegistration{
    ZMElementType::Sys_Var_DateTime};

} // namespace

// --- ZMCoreSystemVariableElement

ZMCoreSystemVariableElement::ZMCoreSystemVariableElement(ZMCoreBaseElement* parent,
                                                         ZMElementType type, long id, QString name,
                                                         bool isNew, int subtype,
                                                         const QString& position,
                                                         const QList<QString>& parameters)
    : ZMCoreLinkEndElement(parent, type, id, std::move(name), subtype, position)
{
    // A list of exactly kMostParameters entries still passes. The two kinds bring 5 and 7
    // captions, so a caption added to either must keep its list within that limit.
    const bool storedIndexReachesEveryParameter =
        parameters.size() <= ZMSystemVariableSettings::kMostParameters;
    ZM_ASSERT(storedIndexReachesEveryParameter);
    // Emptied first, so that the list holds exactly this kind's captions and a caption's position
    // equals its parameter index.
    m_Settings.ParametersList().clear();
    m_Settings.ParametersList().append(parameters);
    // An element read from a file skips this and keeps the settings' own initial index until Load;
    // setting 0 for it too would make a file without the key look like a choice of the first
    // parameter.
    if (isNew)
        m_Settings.Parameter() = 0;
}

ZMCoreSystemVariableElement::~ZMCoreSystemVariableElement() = default;

CZMDirection ZMCoreSystemVariableElement::GetDirection()
{
    return tdINOUT;
}

CZMDataDimension ZMCoreSystemVariableElement::GetDimension()
{
    return dtLINT;
}

// --- The two kinds

ZMCoreSystemVariableSystemElement::ZMCoreSystemVariableSystemElement(ZMCoreBaseElement* parent,
                                                                     ZMElementType type, long id,
                                                                     QString name, bool isNew,
                                                                     int subtype,
                                                                     const QString& position)
    : ZMCoreSystemVariableElement(parent, type, id, std::move(name), isNew, subtype, position,
                                  Parameters())
{
}

ZMCoreSystemVariableSystemElement::~ZMCoreSystemVariableSystemElement() = default;

// Static because the constructor calls it for the base's argument, before the object exists. The
// positions must agree with the cases of ParameterValue in the runtime: index 1, for example, is
// the cycle time divided by 1000. Add new captions at the end, since inserting one would shift the
// meaning of the indexes already saved in projects.
QList<QString> ZMCoreSystemVariableSystemElement::Parameters()
{
    return {QObject::tr("The real cycle time, us"), QObject::tr("The real cycle time, ms"),
            QObject::tr("The cycle counter"), QObject::tr("Calculated Delta, us"),
            QObject::tr("Real Delta, us")};
}

ZMCoreSystemVariableDateTimeElement::ZMCoreSystemVariableDateTimeElement(ZMCoreBaseElement* parent,
                                                                         ZMElementType type,
                                                                         long id, QString name,
                                                                         bool isNew, int subtype,
                                                                         const QString& position)
    : ZMCoreSystemVariableElement(parent, type, id, std::move(name), isNew, subtype, position,
                                  Parameters())
{
}

ZMCoreSystemVariableDateTimeElement::~ZMCoreSystemVariableDateTimeElement() = default;

// Positions 1 and 2 are the ones measured from the start of the run, and the runtime's
// OnThreadInit tests for these two numbers; moving them means changing that test and the cases of
// ParameterValue as well.
QList<QString> ZMCoreSystemVariableDateTimeElement::Parameters()
{
    return {QObject::tr("The number of milliseconds from the current time"),
            QObject::tr("The number of milliseconds from the start"),
            QObject::tr("The number of seconds from the start"),
            QObject::tr("The number of seconds from the current time"),
            QObject::tr("The number of minutes from the current time"),
            QObject::tr("The number of hours from the current time"),
            QObject::tr("The day of the week")};
}
