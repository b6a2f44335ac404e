#pragma once

// The stored keys of the two parts every data source shares (core/settings/
// zm_processing_data_settings.h), in their order with the values a new element saves: the
// value-processing part of tags, registers, generators and queries, and the external-data part of
// drivers.

#include "tests/core/zm_core_test_support.h"

#include <QString>
#include <QStringList>

namespace zm_test {

inline const Properties kDefaultProcessing = {{"hl", "0"},
                                              {"ha", "0"},
                                              {"hw", "0"},
                                              {"ll", "0"},
                                              {"la", "0"},
                                              {"lw", "0"},
                                              {"hyst", "0"},
                                              {"deadzone", "0"},
                                              {"processing_used", "false"},
                                              {"borders_used", "false"},
                                              {"borders_message_log", "-1"},
                                              {"tracking", "false"},
                                              {"dimension", "..."},
                                              {"to_archive", "false"}};

inline const QStringList kDefaultExternalData = {"use_extd=false", "b_ip=", "cl_ip=127.0.0.1",
                                                 "cl_p=9090"};

// The list in the "name=value" form of storedChildren.
inline QStringList asTexts(const Properties& list)
{
    QStringList texts;
    for (const auto& [name, value] : list)
        texts << QString::fromStdString(name + "=" + value);
    return texts;
}

inline const QStringList kDefaultProcessingTexts = asTexts(kDefaultProcessing);

// The default processing keys followed by a kind's own.
inline Properties withDefaultProcessing(const Properties& own)
{
    Properties list = kDefaultProcessing;
    list.insert(list.end(), own.begin(), own.end());
    return list;
}

} // namespace zm_test
