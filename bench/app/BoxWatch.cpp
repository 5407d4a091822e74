#include "BoxWatch.h"

#include <QApplication>
#include <QMessageBox>

BoxWatch::BoxWatch()
{
    // A box's own event loop keeps running timers, so the look comes inside it too.
    connect(&m_timer, &QTimer::timeout, this, &BoxWatch::look);
    m_timer.start(50);
}

void BoxWatch::look()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return;
    if (m_seen.isEmpty()) {
        const auto *box = qobject_cast<QMessageBox *>(modal);
        m_seen = box ? box->text() : modal->windowTitle();
        if (m_seen.isEmpty())
            m_seen = QStringLiteral("a modal window");
    }
    modal->close();
}
