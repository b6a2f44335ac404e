/*
 * Sets how the program looks and reads, through functions that share no state with one another.
 * Translation files and the font go straight to the running application, while the style sheet is
 * only read from the built-in resources and handed back for the caller to apply. The two colours
 * that belong to the sheet go into the caller's settings object on the same call, so sheet and
 * colours stay a matching pair.
 */
#include "zm_ide/main_window/zm_ide_appearance.h"

#include "zm_ide/settings_program/zm_ide_program_settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QTranslator>

namespace {

QString readSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The texts the data files bring; the translation tools pick them up from this table.
const char* const kDataFileTexts[] = {
    // Message categories.
    QT_TRANSLATE_NOOP("QObject", "Normal"), QT_TRANSLATE_NOOP("QObject", "Warning 1"),
    QT_TRANSLATE_NOOP("QObject", "Warning 2"), QT_TRANSLATE_NOOP("QObject", "Alarm 1"),
    QT_TRANSLATE_NOOP("QObject", "Alarm 2"), QT_TRANSLATE_NOOP("QObject", "Malfunction"),
    QT_TRANSLATE_NOOP("QObject", "Error"), QT_TRANSLATE_NOOP("QObject", "Unreliability"),
    QT_TRANSLATE_NOOP("QObject", "Not used"), QT_TRANSLATE_NOOP("QObject", "Forbidden"),
    QT_TRANSLATE_NOOP("QObject", "Command"), QT_TRANSLATE_NOOP("QObject", "System"),
    // System messages.
    QT_TRANSLATE_NOOP("QObject", "New project"), QT_TRANSLATE_NOOP("QObject", "Loading a project"),
    QT_TRANSLATE_NOOP("QObject", "Start the program"),
    QT_TRANSLATE_NOOP("QObject", "Stop the program"),
    QT_TRANSLATE_NOOP("QObject", "Uploading a project"),
    QT_TRANSLATE_NOOP("QObject", "Authorization has been completed"),
    QT_TRANSLATE_NOOP("QObject", "Logging out of the user"),
    QT_TRANSLATE_NOOP("QObject", "Authorization error"),
    QT_TRANSLATE_NOOP("QObject", "The current user's password is incorrect"),
    QT_TRANSLATE_NOOP("QObject", "Failed authorization attempt"),
    QT_TRANSLATE_NOOP("QObject", "User logout error"),
    QT_TRANSLATE_NOOP("QObject", "The password has been changed"),
    // Units of measure.
    "%", "°C", "°K", "Pa", "kPa", "MPa", "kgf/cm²", "mmHg", "m water column", "bar", "mbar", "at",
    "atm", "psi", "m³/h", "L/min", "L/h", "kg/h", "t/h", "m", "cm", "mm", "km", "m³", "cm³", "L",
    "kg", "g", "t", "kg/m³", "g/cm³", "mg/m³", "μg/m³", "1/million", "A", "mA", "μA", "kA", "C",
    "V", "mV", "μV", "kV", "Ω", "kΩ", "MΩ", "μF", "nF", "pF", "S", "H", "mH", "W", "mW", "kW", "MW",
    "GW", "var", "mvar", "kvar", "Mvar", "Gvar", "VA", "mVA", "kVA", "MVA", "GVA", "Bq", "Gy",
    "rad", "Sv", "mSv", "ber", "C/kg", "R", "mR", "μR", "lx", "mVar•h", "Var•h", "kVar•h", "MVar•h",
    // Voltage levels.
    "230/400V 50Hz", "400/690V 50Hz", "120/208V 60Hz", "277/480V 60Hz", "347/600V 60Hz",
    "120/240V 60Hz", "1kV", "3kV", "6kV", "10kV", "15kV", "20kV", "35kV", "3.3kV", "6.6kV", "11kV",
    "22kV", "33kV", "4.16kV", "12.47kV", "13.2kV", "13.8kV", "24.94kV", "34.5kV"};

} // namespace

namespace zm_ide {

QStringList InstallProgramTranslations(const QString& folder)
{
    QString path = folder;
    // A slash is added first and backslashes are turned after, so "C:\lang" becomes "C:/lang/" and
    // a file name can be appended as it stands.
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList installed;
    const QStringList files =
        QDir(path).entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::NoSort);
    for (const QString& file : files) {
        const QString full = path + file;
        // The runtime's translations share the folder; the whole path is tested.
        if (full.contains(QLatin1String("zm_rtm")))
            continue;
        // The application owns the translator, because installTranslator keeps the pointer without
        // taking ownership. One whose file fails to load is not installed and stays an idle child
        // until the application ends.
        auto* translator = new QTranslator(qApp);
        if (translator->load(full)) {
            // Qt asks the translator installed last first, so where two files translate the same
            // text, the later one in the listing wins.
            QCoreApplication::installTranslator(translator);
            installed << full;
        }
    }
    return installed;
}

QString ThemeStyleSheet(int theme, ProgramSettings& options)
{
    if (theme == 1) {
        options.SetScreenSurroundColor(Qt::white);
        options.SetVariablesPanelBackground(Qt::lightGray);
        return readSheet(QStringLiteral(":/Styles/light.qss"));
    }
    options.SetScreenSurroundColor(QColor(35, 29, 30));
    options.SetVariablesPanelBackground(QColor(85, 85, 83));
    return readSheet(QStringLiteral(":/Styles/dark.qss"));
}

void ApplyProgramFont(int pointSize)
{
    QFont font = QApplication::font();
    // setPointSize needs a positive size, so zero or less keeps the current one. A font measured
    // in pixels reports -1 here and so takes the requested size.
    if (font.pointSize() != pointSize && pointSize > 0) {
        font.setPointSize(pointSize);
        QApplication::setFont(font);
    }
    // The local copy already carries the new size, so setting the family does not undo the step
    // above.
    if (font.family() != QLatin1String(kProgramFontFamily)) {
        font.setFamily(QLatin1String(kProgramFontFamily));
        QApplication::setFont(font);
    }
}

int RegisterDataFileTexts()
{
    int count = 0;
    for (const char* text : kDataFileTexts) {
        (void)QCoreApplication::translate("QObject", text);
        // The count covers the whole table, whether or not a translation exists for an entry, as
        // the translated text is dropped.
        ++count;
    }
    return count;
}

} // namespace zm_ide
