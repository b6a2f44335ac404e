#pragma once

// What the dictionary table tests share: a templates folder of their own with a categories file
// in which two categories show the same text, and rows to start from.

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_program_files.h"
#include "core/settings/zm_message_dictionary_settings.h"
#include "tests/zm_singleton_reset.h"

#include <QFile>
#include <QTemporaryDir>

namespace zm_dictionary_test {

inline void WriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
}

// Installs the folder as the templates folder; categories "normal" (Normal), "alarm" and
// "alarm2" (both Alarm), "warning" (Warning), "alarm1" (Тревога 1).
class TemplatesFolder
{
public:
    ZMSingletonReset<ZMCoreCategoriesContainer, ZMCoreChangeContainer> m_singletons;
    TemplatesFolder()
    {
        WriteFile(m_Dir.filePath(QStringLiteral("categories.zmdic")),
                  "<categories>"
                  "<category id=\"normal\" translate=\"Normal\"/>"
                  "<category id=\"alarm\" translate=\"Alarm\"/>"
                  "<category id=\"warning\" translate=\"Warning\"/>"
                  "<category id=\"alarm2\" translate=\"Alarm\"/>"
                  "<category id=\"alarm1\" translate=\"Тревога 1\"/>"
                  "</categories>");
        ZMCoreProgramFiles::SetTemplatesDirPath(m_Dir.path());
    }
    ~TemplatesFolder() { ZMCoreProgramFiles::Reset(); }
    QString path() const { return m_Dir.path(); }
    void writeSystemMessages(const QByteArray& xml) const
    {
        WriteFile(m_Dir.filePath(QStringLiteral("system.zmdic")), xml);
    }

private:
    QTemporaryDir m_Dir;
};

inline ZMDictionaryMessageItem Row(int value, const QString& message,
                                   const QString& category = QStringLiteral("normal"))
{
    ZMDictionaryMessageItem row;
    row.value = value;
    row.category = category;
    row.message = message;
    row.sound = QStringLiteral("none");
    return row;
}

inline QList<ZMDictionaryMessageItem> Rows(int count)
{
    QList<ZMDictionaryMessageItem> rows;
    for (int n = 0; n < count; ++n)
        rows.append(Row(n * 10, QStringLiteral("M%1").arg(n)));
    return rows;
}

inline QStringList Messages(const QList<ZMDictionaryMessageItem>& rows)
{
    QStringList messages;
    for (const auto& row : rows)
        messages.append(row.message);
    return messages;
}

} // namespace zm_dictionary_test
