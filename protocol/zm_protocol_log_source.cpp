/*
 * Keeps one process-wide pointer to the installed source, without owning it, and reports failures
 * through qWarning by default.
 */
#include "protocol/zm_protocol_log_source.h"

namespace {
ZMProtocolLogSource* g_pSource = nullptr;
}

void ZMProtocolLogSource::Install(ZMProtocolLogSource* source)
{
    g_pSource = source;
}

ZMProtocolLogSource* ZMProtocolLogSource::Installed()
{
    return g_pSource;
}

void ZMProtocolLogSource::TellFailure(QWidget*, const QString& title, const QString& text)
{
    qWarning("%s: %s", qPrintable(title), qPrintable(text));
}
