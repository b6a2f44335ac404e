#pragma once

// Answers a Qt file dialog the runtime runs as its user does: the path typed into the file name
// field, then the dialog's own button. QFileDialog::selectFile leaves that field alone while it has
// the keyboard focus, and the dialog then takes its folder for the choice and stays open; whether
// the field has the focus yet when a test answers depends on the machine, so selectFile alone
// hung some runs and not others.

#include <QFileDialog>
#include <QLineEdit>
#include <QString>

namespace zm_test {

inline void ChooseInFileDialog(QFileDialog& dialog, const QString& path)
{
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    else
        dialog.selectFile(path);
    static_cast<QDialog&>(dialog).accept(); // public in QDialog, QFileDialog's own checks run
}

} // namespace zm_test
