#include "core/base/zm_core_template_file.h"

#include "core/base/zm_core_program_files.h"
#include "zm_common/files/zm_guarded_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>
#include <QtDebug>

#include <unistd.h>

namespace {

// The opening failure is a message of the model, shared with the project file.
constexpr char kMessageContext[] = "QObject";
// The data files hold a few hundred short records; anything far longer is not one of them.
constexpr long long kMaxTemplateFileBytes = 16 << 20;

} // namespace

namespace zm_core_detail {

bool ReadTemplateFile(const QString& fileName, const QString& elementName,
                      const TemplateRecordHandler& onRecord, QString* damage)
{
    if (damage)
        damage->clear();
    const QString path = ZMCoreProgramFiles::TemplatesFilePath(fileName);
    // A pipe planted at the name is not waited on, a folder or a device is not read.
    std::string reason;
    const int fd = zm_guarded_file::OpenForReading(QFile::encodeName(path).toStdString(),
                                                   kMaxTemplateFileBytes, reason,
                                                   zm_guarded_file::Links::Follow);
    QFile file;
    if (fd < 0 ||
        !file.open(fd, QIODevice::ReadOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        qWarning().noquote() << QString::fromStdString(reason);
        ZMCoreProgramFiles::ReportError(
            QCoreApplication::translate(kMessageContext, "Error opening file \"%1\"!").arg(path));
        return false;
    }

    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == elementName)
            onRecord(reader.attributes());
    }
    if (reader.hasError()) {
        qWarning().noquote() << path << QStringLiteral("line") << reader.lineNumber()
                             << reader.errorString();
        const QString told =
            QCoreApplication::translate(kMessageContext,
                                        "Error reading file \"%1\" at line %2: %3. What follows "
                                        "is not read: mend the file there, or install the "
                                        "program's data files again.")
                .arg(path, QString::number(reader.lineNumber()), reader.errorString());
        // The records before the damage stay; that those after it are missing is told as a
        // file that does not open is, unless the caller tells it in its own words.
        if (damage)
            *damage = told;
        else
            ZMCoreProgramFiles::ReportError(told);
    }
    file.close();
    return true;
}

QString TemplateAttribute(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QLatin1String(name)).toString();
}

QString TranslateTemplateText(const char* context, const QString& text)
{
    // An empty source text would fetch whatever the catalogue keeps under "", not a name.
    if (text.isEmpty())
        return text;
    // The catalogue is keyed by UTF-8 source texts; passing the text in the locale's 8-bit
    // encoding would garble every non-ASCII text (units such as "°C", "m³/h") under a non-UTF-8
    // locale, even where no translation exists.
    const QByteArray source = text.toUtf8();
    return QCoreApplication::translate(context, source.constData());
}

} // namespace zm_core_detail
