/*
 * Runs cmake --install for the configured build into a temporary directory and waits for it inside
 * the constructor, so the outcome, the output and the resolved root are settled before a test
 * reads them.
 */
#include "InstallPrefix.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

InstallPrefix::InstallPrefix()
{
    if (!m_dir.isValid()) {
        m_log = QStringLiteral("no temporary directory: ") + m_dir.errorString();
        return;
    }
    m_root = QFileInfo(m_dir.path()).canonicalFilePath();
    QProcess install;
    // A DESTDIR from the caller's environment would put the files elsewhere.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DESTDIR"));
    install.setProcessEnvironment(environment);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(BOXVIEWER_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(BOXVIEWER_BUILD_DIR),
                   QStringLiteral("--config"), QStringLiteral(BOXVIEWER_CONFIG),
                   QStringLiteral("--prefix"), m_root});
    // Also false when cmake could not be started at all; the error string added to the log below
    // tells the two apart.
    const bool finished = install.waitForFinished(120'000);
    m_log = QString::fromLocal8Bit(install.readAll());
    if (!finished)
        m_log += QStringLiteral("\ncmake --install did not finish: ") + install.errorString();
    // The exit code means something only after a normal exit.
    m_installed =
        finished && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
}
