#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// Closes any box the program puts up while it watches and keeps its text: a
// benchmark has nobody to close one, and a modal box left open would hold the
// run for ever instead of failing it.
class BoxWatch : public QObject
{
public:
    BoxWatch();
    // The text of the first box closed; empty while none appeared.
    const QString &seen() const { return m_seen; }

private:
    void look();

    QTimer m_timer;
    QString m_seen;
};
