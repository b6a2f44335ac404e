#pragma once

// Shows the program's documentation in Qt Assistant, started as a child process on the
// program's help collection. The two programs differ only in their documentation folder, their
// collection and their address prefix, which the program sets once at start (Configure) before
// the first instance() call; the development environment's names are the default.
//
// Ownership: one process-wide client (instance/releaseInstance) owning the viewer process; the
// message parent is not owned. A viewer already running is left as it is; the client's
// destructor ends it.
// Thread: GUI thread only; starting the viewer blocks for at most 30 s.
// Errors: handed to the program's reporter (Config::reportError), by default a critical message
// box titled "Error"; startHelpClient() then returns false and the client stays usable.

#include "zm_common/process/zm_lazy_singleton.h"
#include "zm_common/values/zm_types.h"

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;
class QWidget;

class ZMHelpClient : public ZMLazySingleton<ZMHelpClient>
{
public:
    struct Config
    {
        QString helpFolder = QStringLiteral("Help");       // below the program directory
        QString collection = QStringLiteral("zmhelp.qhc"); // inside the help folder
        QString addressPrefix = QStringLiteral("qthelp://zm.brivel.ide.zmhelp/doc/");
        QString programDir; // empty: the application's directory
        QString viewerPath; // empty: "assistant" in Qt's binaries folder
        // How a refusal reaches the user, so that a program whose boxes all go one way (the
        // runtime's) shows this one so too; empty: a critical box titled "Error".
        std::function<void(QWidget* parent, const QString& text)> reportError;

        static Config Runtime();
    };

    static void Configure(const Config& config);

    virtual ~ZMHelpClient();

    // The documentation folder when it exists, else empty.
    QString getDocumentationDirectory() const;
    QString collectionFile() const;
    QString viewerProgram() const;
    QStringList viewerArguments() const;

    // Makes sure the viewer runs; true when it does.
    Zm::bool_t startHelpClient();
    // Starts the viewer if needed and shows the named page.
    void showDocumentation(const QString& page);

private:
    friend class ZMLazySingleton<ZMHelpClient>;
    explicit ZMHelpClient(QWidget* parent);
    void showError(const QString& text) const;

    QProcess* m_pProcess = nullptr;
    QWidget* m_pParent;
};

extern template class ZMLazySingleton<ZMHelpClient>;
