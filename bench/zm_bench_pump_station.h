#pragma once

// The project of the benchmarks that time the development environment's main window: the pump
// station example grown by the plant of zm_bench_plant.h, with an operator who may log in and
// start and stop the runtime (every field the export checks filled in) and its screen the start
// screen, so that F5 on it succeeds.

#include "bench/zm_bench_plant.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "tests/zm_ide/zm_ide_test_support.h"

#include <benchmark/benchmark.h>

namespace zm_bench {

inline ZMCoreBaseElement* firstOfType(const ChildElements_sp_t& list, ZMElementType type)
{
    for (const auto& element : list) {
        if (element->GetType() == type)
            return element.data();
        if (ZMCoreBaseElement* found = firstOfType(element->GetChildren(), type))
            return found;
    }
    return nullptr;
}

// The pump station with an operator who may log in and start and stop the runtime (with every
// field the export checks filled in), its screen the start screen, and the plant under its
// variables and a generator driver of its own, saved as project.
inline bool writeProject(const QString& folder, int pairs, QString* project)
{
    *project = zm_ide_test::fixtureCopy(folder, QStringLiteral("pump_station"),
                                        QStringLiteral("plant.main.prj"));
    ZMCoreIDContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    ZMCore core;
    if (!core.ZMOpen(*project, false, nullptr))
        return false;
    ZMCoreBaseElement* arm = firstOfType(core.GetCoreElements(), ZMElementType::ARM);
    ZMCoreBaseElement* channels = firstOfType(core.GetCoreElements(), ZMElementType::Channels);
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(
        firstOfType(core.GetCoreElements(), ZMElementType::Screen));
    if (!arm || !channels || !screen)
        return false;
    screen->GetSettings().setSetAsStart(true);
    auto* group = dynamic_cast<ZMCoreUsersStandardGroupElement*>(
        addNew(addNew(arm, ZMElementType::Users), ZMElementType::Group_Users));
    group->GetSettings()->setStartRTM(true);
    group->GetSettings()->setStopRTM(true);
    auto* user =
        dynamic_cast<ZMCoreUserStandardElement*>(addNew(group, ZMElementType::Standard_User));
    user->GetSettings()->setName(QStringLiteral("Olga"));
    user->GetSettings()->setSurname(QStringLiteral("Operator"));
    user->GetSettings()->setLogin(QStringLiteral("olga"));
    user->GetSettings()->setPassword(QStringLiteral("Pump-5tation"),
                                     ZMCoreARMElement::SettingsOf(user)->PasswordRules());
    QSharedPointer<ZMCoreBaseElement> sources(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Sources_Destinations, -1, QString()));
    core.GetCoreElements().append(sources);
    ZMCoreBaseElement* generators = addNew(addNew(sources.data(), ZMElementType::Generator_Source),
                                           ZMElementType::Group_Generators);
    addPlant(channels, generators, pairs);
    const bool saved = core.ZMSave(ZMCore::kIDEVersion, *project, false);
    core.ZMClose();
    return saved;
}

// The runs of the benchmarks that time the window on this project beside a yardstick: the plant
// of 1,000, 50,000 and 100,000 pairs, three rounds of each, a round timed by the window's figure.
inline void WindowRounds(benchmark::internal::Benchmark* runs)
{
    runs->Arg(1'000)->Arg(50'000)->Arg(100'000)->UseManualTime()->Iterations(3)->Unit(
        benchmark::kMillisecond);
}

} // namespace zm_bench
