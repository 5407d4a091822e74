#pragma once

#include <QString>
#include <QTemporaryDir>

// This build installed with cmake --install into a fresh temporary prefix,
// which goes with this object. Installs nothing when the temporary directory
// cannot be made; installed() and log() say how it went.
class InstallPrefix
{
public:
    InstallPrefix();

    bool installed() const { return m_installed; }
    // What cmake --install printed, for a failure message.
    QString log() const { return m_log; }
    // The prefix, an absolute path with links resolved.
    QString root() const { return m_root; }
    // A path inside the prefix, given relative to it.
    QString path(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }

private:
    QTemporaryDir m_dir;
    QString m_root;
    QString m_log;
    bool m_installed = false;
};
