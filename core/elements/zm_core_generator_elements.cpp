#include "core/elements/zm_core_generator_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_link_end_element_p.h"

#include <utility>

template class ZMCoreLinkEndElement<ZMCoreGeneratorBase, ZMGeneratorSettings,
                                    zm_link_end::kTakesMaintenanceVerbs>;

namespace {

// The waveform texts the generator plug-in recognises, exactly so.
constexpr char kSawSignal[] = "Saw signal";
constexpr char kTriangle[] = "Triangle";
constexpr char kSine[] = "Sine";
constexpr char kMeander[] = "Meander";
constexpr char kRandomNumber[] = "Random number";

const ZMTreeNodeElementRegistration<ZMCoreGeneratorElement_SawSignal> sawRegistration{
    ZMElementType::Generator};
const ZMTreeNodeElementRegistration<ZMCoreGeneratorElement_Triangle> triangleRegistration{
    ZMElementType::Generator0};
const ZMTreeNodeElementRegistration<ZMCoreGeneratorElement_Sine> sineRegistration{
    ZMElementType::Generator1};
const ZMTreeNodeElementRegistration<ZMCoreGeneratorElement_Meander> meanderRegistration{
    ZMElementType::Generator2};
const ZMTreeNodeElementRegistration<ZMCoreGeneratorElement_RandomNumber> randomRegistration{
    ZMElementType::Generator3};

} // namespace

ZMCoreGeneratorElement::ZMCoreGeneratorElement(ZMCoreBaseElement* parent, ZMElementType type,
                                               long id, QString name, int subtype,
                                               const QString& position,
                                               const QString& generatorType)
    : ZMCoreGeneratorLinkEnd(parent, type, id, std::move(name), subtype, position)
{
    m_Settings.SetGeneratorType(generatorType);
}

ZMCoreGeneratorElement::~ZMCoreGeneratorElement() = default;

CZMDataDimension ZMCoreGeneratorElement::GetDimension()
{
    return ZMCoreDriverRWTagElement::DimensionOfFormat(m_Settings.Format());
}

CZMDirection ZMCoreGeneratorElement::GetDirection()
{
    return static_cast<CZMDirection>(m_Settings.Direction());
}

ZMCoreGeneratorElement_SawSignal::ZMCoreGeneratorElement_SawSignal(ZMCoreBaseElement* parent,
                                                                   ZMElementType type, long id,
                                                                   QString name, int subtype,
                                                                   const QString& position)
    : ZMCoreGeneratorElement(parent, type, id, std::move(name), subtype, position,
                             QString::fromLatin1(kSawSignal))
{
}

ZMCoreGeneratorElement_Triangle::ZMCoreGeneratorElement_Triangle(ZMCoreBaseElement* parent,
                                                                 ZMElementType type, long id,
                                                                 QString name, int subtype,
                                                                 const QString& position)
    : ZMCoreGeneratorElement(parent, type, id, std::move(name), subtype, position,
                             QString::fromLatin1(kTriangle))
{
}

ZMCoreGeneratorElement_Sine::ZMCoreGeneratorElement_Sine(ZMCoreBaseElement* parent,
                                                         ZMElementType type, long id, QString name,
                                                         int subtype, const QString& position)
    : ZMCoreGeneratorElement(parent, type, id, std::move(name), subtype, position,
                             QString::fromLatin1(kSine))
{
}

ZMCoreGeneratorElement_Meander::ZMCoreGeneratorElement_Meander(ZMCoreBaseElement* parent,
                                                               ZMElementType type, long id,
                                                               QString name, int subtype,
                                                               const QString& position)
    : ZMCoreGeneratorElement(parent, type, id, std::move(name), subtype, position,
                             QString::fromLatin1(kMeander))
{
}

ZMCoreGeneratorElement_RandomNumber::ZMCoreGeneratorElement_RandomNumber(ZMCoreBaseElement* parent,
                                                                         ZMElementType type,
                                                                         long id, QString name,
                                                                         int subtype,
                                                                         const QString& position)
    : ZMCoreGeneratorElement(parent, type, id, std::move(name), subtype, position,
                             QString::fromLatin1(kRandomNumber))
{
}
