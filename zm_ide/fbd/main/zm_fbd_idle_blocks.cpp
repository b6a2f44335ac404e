#include "zm_ide/fbd/main/zm_fbd_idle_blocks.h"

#include "fbd/blocks/qzm_embedded_fbd_base.h"

#include <QCoreApplication>

namespace zm_fbd_idle {

bool ComputesNothing(const Zm::CZMFBDSettings& block)
{
    return block.lib_name == "Embedded" && !block.isOff() &&
           zm_embedded_fbd::ComputesNothing(block.class_id);
}

// Its outputs keep the 0 they start with, which the runtime then writes to the linked variables,
// so such a block would pass unnoticed.
QString Fact(const QString& name, Zm::uint32_t classId, const QString& where)
{
    return QCoreApplication::translate("ZMFBDIdleBlocks",
                                       "The block \"%1\" (class %2)%3 computes nothing: its "
                                       "outputs never change, and at run time the 0 they hold is "
                                       "written to what they are linked to.")
        .arg(name, QString::number(classId), where);
}

QString NameOf(const Zm::CZMFBDSettings& block, const QString& fallback)
{
    return block.title.empty() ? fallback : QString::fromStdString(block.title);
}

} // namespace zm_fbd_idle
