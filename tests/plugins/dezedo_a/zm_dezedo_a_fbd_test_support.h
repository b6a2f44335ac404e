#pragma once

// What the fire-alarm block tests share: an interpreter host that plays a control panel's
// registers (the values it reports for the block's special ids) and records what the blocks hand
// to it.

#include "zm_common/plugins/zm_fbd_interpreter_host_variant.h"

#include <QList>
#include <QStringList>

#include <utility>
#include <vector>

namespace zm_dezedo_a_test {

class PanelHost final : public zm_fbd_interpretator::IZMExecuteInterface
{
public:
    long GetRegistersCount() override { return 0; }
    long GetFBDsCount() override { return 0; }
    void GetRegisterSettings(long, Zm::CZMRegisterSettings&) override {}
    void GetFBDSettings(long, Zm::CZMFBDSettings&) override {}
    void GetFBDEntrySettings(long, unsigned, CZMDirection, Zm::CZMEntrySettings&) override {}
    Zm::bool_t GetFromVariable(CZMDirection, QString, CZMData&) override { return false; }
    Zm::bool_t SetToVariable(CZMDirection, QString, const CZMData&, Zm::bool_t) override
    {
        return false;
    }

    void SetSpecialData(QStringList& ids) override
    {
        ++refreshes;
        readIds = ids;
    }
    void SetSpecialButtonData(QStringList& ids) override
    {
        ++buttonRefreshes;
        readIds = ids;
    }
    Zm::bool_t isValideId() override { return valid; }
    QList<double> GetSpecialData() override { return registers; }
    QString GetProgramName() override { return QStringLiteral("Lights"); }
    void UpdateData(QStringList ids, QList<double> values) override
    {
        sent.emplace_back(ids, values);
    }
    void UpdateDataforNotifier(QStringList ids, int value) override
    {
        notified.emplace_back(ids, value);
    }

    // What the panel reports for the ids, and whether it knows them.
    QList<double> registers;
    bool valid = true;

    int refreshes = 0;
    int buttonRefreshes = 0;
    QStringList readIds;
    std::vector<std::pair<QStringList, QList<double>>> sent;
    std::vector<std::pair<QStringList, int>> notified;
};

} // namespace zm_dezedo_a_test
