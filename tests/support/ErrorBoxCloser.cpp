/*
 * Polls for an active modal message box with a timer that fires inside whatever event loop is
 * running, the box's own included. A poll that finds one copies what it shows and clicks OK;
 * polling then goes on, so later boxes are closed too.
 */
#include "ErrorBoxCloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace {

constexpr std::chrono::milliseconds kPollInterval(10);

} // namespace

ErrorBoxCloser::ErrorBoxCloser(std::chrono::milliseconds patience)
    : m_maxPolls(static_cast<int>(patience / kPollInterval))
{
    QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
    m_poll.start(kPollInterval);
}

void ErrorBoxCloser::poll()
{
    if (++m_polls > m_maxPolls) {
        m_poll.stop();
        return;
    }
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return;
    ++m_boxes;
    // Copied before the click, which ends the box's loop and may let its owner destroy it.
    m_shown = ShownBox{box->windowTitle(),          box->text(),       box->icon(),
                       box->standardButtons(),      box->textFormat(), box->isModal(),
                       box->accessibleDescription()};
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
}
