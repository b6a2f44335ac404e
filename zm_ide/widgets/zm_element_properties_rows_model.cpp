/*
 * Compiles the shared row model for the two tabs' row classes and picks the link icon its title
 * cells show.
 */
#include "zm_ide/widgets/zm_element_properties_rows_model_p.h"

#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_types_events.h"
#include "zm_ide/widgets/zm_element_properties_types_items.h"

#include <QPixmap>

// Emits the template's members here, so users of the public header can link without the
// definitions. Another row class needs its own instantiation.
template class ZMElementRowsModel<ZMElementEventsModelItem>;
template class ZMElementRowsModel<ZMElementItemsModelItem>;

QVariant zm_ide::RowLinkIcon(bool links, bool linkable, int direction)
{
    if (direction != tdIN && direction != tdOUT)
        return QVariant();
    const bool in = direction == tdIN;
    // Existing links win: such a row gets the coloured icon even when it is not linkable.
    if (links) {
        // Loaded once, kept for the life of the program.
        static const QPixmap linkIn(QStringLiteral(":/Tree/link_in_24.png"));
        static const QPixmap linkOut(QStringLiteral(":/Tree/link_out_24.png"));
        return in ? linkIn : linkOut;
    }
    if (!linkable)
        return QVariant();
    // Read at each call, so a changed theme shows at the next request.
    const bool bw1 = zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() != 0;
    if (in)
        return QPixmap(bw1 ? QStringLiteral(":/Tree/link_in_24_bw1.png")
                           : QStringLiteral(":/Tree/link_in_24_bw.png"));
    return QPixmap(bw1 ? QStringLiteral(":/Tree/link_out_24_bw1.png")
                       : QStringLiteral(":/Tree/link_out_24_bw.png"));
}
