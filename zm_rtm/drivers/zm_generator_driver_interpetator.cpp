#include "zm_rtm/drivers/zm_generator_driver_interpetator.h"

#include "core/base/zm_core_date_time_keeper.h"
#include "core/elements/zm_core_generator_elements.h"
#include "zm_rtm/drivers/zm_driver_configuration.h"
#include "zm_rtm/drivers/zm_value_path_driver_interpetator.h"

#include <boost/property_tree/ptree.hpp>

#include <dlfcn.h>

#include <charconv>

using boost::property_tree::ptree;

namespace {

// How the plug-in hands the parameters back at Init: no reason of a refusal.
const char kParametersText[] = "Init: params:";

// A number with the given significant digits in the shorter of plain and exponent notation,
// "." decimal whatever the locale.
std::string significant(double value, int digits)
{
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    return std::string(text, result.ptr);
}

} // namespace

ZMGeneratorDriverInterpetator::~ZMGeneratorDriverInterpetator()
{
    if (m_iGenerator)
        m_iGenerator->destroy();
}

std::string ZMGeneratorDriverInterpetator::Configuration(ZMCoreBaseElement* element)
{
    auto* generator = dynamic_cast<ZMCoreGeneratorElement*>(element);
    ZM_ASSERT(generator);
    const ZMGeneratorSettings& s = generator->GetSettings();
    ptree tree;
    ptree& parameters = tree.add("Parameters", "");
    parameters.put("<xmlattr>.generatorType", s.GeneratorType().toStdString());
    parameters.put("<xmlattr>.frequency", significant(static_cast<double>(s.Frequency()), 9));
    parameters.put("<xmlattr>.period", s.PeriodMS());
    parameters.put("<xmlattr>.amplitude", significant(s.Amplitude(), 17));
    parameters.put("<xmlattr>.phase", s.Phase());
    return zm_rtm::WriteConfiguration(tree, 1);
}

bool ZMGeneratorDriverInterpetator::Init(ZMCoreBaseElement* element, Zm::int32_t, Zm::int32_t)
{
    m_pGenerator = dynamic_cast<ZMCoreGeneratorElement*>(element);
    ZM_ASSERT(m_pGenerator);
    m_Name = m_pGenerator->GetName();
    m_sName = m_Name.toStdString();
    const auto create =
        reinterpret_cast<zmgenerators::CreateFunction>(dlsym(m_hModuleDll, "Create"));
    if (!create)
        return bindingFailed(QStringLiteral("The generator library has no entry point Create."));
    // An empty folder: the generator keeps no log file.
    m_iGenerator = create(std::string());
    if (!m_iGenerator)
        return bindingFailed(QStringLiteral("The generator library made no generator."));
    m_iGenerator->setCallback(this);
    m_sLastMessage.clear();
    if (m_iGenerator->Init(Configuration(element)))
        return true;
    // A refused generator produces nothing: its value is no generated one, and the run says why.
    m_pGenerator->restartValueTrust(true);
    const QString reason = m_sLastMessage.rfind(kParametersText, 0) == 0 || m_sLastMessage.empty()
                               ? QStringLiteral("no reason given")
                               : QString::fromStdString(m_sLastMessage);
    return bindingFailed(QStringLiteral("The generator refuses its settings (%1). Mend them on "
                                        "the generator's page and export the project again.")
                             .arg(reason));
}

void ZMGeneratorDriverInterpetator::Start(Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(m_iGenerator);
    m_iGenerator->start();
}

void ZMGeneratorDriverInterpetator::Stop(Zm::int32_t, Zm::int32_t)
{
    ZM_ASSERT(m_iGenerator);
    m_iGenerator->stop();
}

void ZMGeneratorDriverInterpetator::onMessage(std::string text)
{
    // The parameters come back first; a refusal's reason is the last text of Init.
    m_sLastMessage = std::move(text);
}

void ZMGeneratorDriverInterpetator::Read(ZMCoreBaseElement*, ZMCoreBaseElement* tag, QString&,
                                         Zm::int32_t&, long&, Zm::bool_t&, QString&,
                                         ZMProcessingDataSettings*)
{
    // The cycle reads the generator bound at Init; any other element is asked what it is.
    const bool bound = tag && tag == m_pGenerator;
    auto* generator = bound ? m_pGenerator : dynamic_cast<ZMCoreGeneratorElement*>(tag);
    if (!generator || !m_iGenerator)
        return;
    const int format = generator->GetSettings().Format();
    const ZMCoreDateTimeKeeper* clock = ZMCoreDateTimeKeeper::instance();
    zmgenerators::ZM_IO io{clock->Time(), clock->Now()};
    CZMData value;
    generator->getData(value, true);
    double v = value.to_double();
    const QString name = bound ? m_Name : generator->GetName();
    if (!m_iGenerator->read(bound ? m_sName : name.toStdString(), io, v, format))
        return;
    // Limits set on a generator fire as a tag's, through the tag's own check: a value inside the
    // hysteresis of the last one taken, in its zone, is dropped as a tag's reading is.
    if (!ZMValuePathDriverInterpetator::LimitCheck(&generator->GetSettings(), value, v, name))
        return;
    value.init_from_double(v);
    generator->setData(value, true, false, true);
}
