#include "ErrorBoxCloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

ErrorBoxCloser::ErrorBoxCloser()
{
    QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
    m_poll.start(10);
}

void ErrorBoxCloser::poll()
{
    if (++m_polls > 500) {
        m_poll.stop();
        return;
    }
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return;
    ++m_boxes;
    m_shown = ShownBox{box->windowTitle(),     box->text(),       box->icon(),
                       box->standardButtons(), box->textFormat(), box->isModal()};
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
}
