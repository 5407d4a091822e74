// The program's own start-up (the same stages as its main) with a probe that
// reports when the view has turned black after initialising, or, given
// "picture", when the first "Render + Flip" click has put the box in the view,
// and then ends the run. For the start-up and memory benchmarks only.

#include "ProbeReport.h"
#include "Unit1.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <cstring>
#include <display/TDXDraw.h>
#include <memory>
#include <session/PreparedDisplayDriver.h>
#include <toolkit/TApplication.h>
#include <toolkit/TButton.h>

namespace {

// Waits for the view's first paint after initialisation; the milestone is
// taken once that paint has been handled.
class ViewProbe : public QObject
{
public:
    ViewProbe(TForm1 &form, bool picture) : m_form(form), m_picture(picture)
    {
        form.dxdraw->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_form.dxdraw->Initialized() && !m_done) {
            m_done = true;
            QMetaObject::invokeMethod(
                this, [this] { reached(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void reached()
    {
        // The click's handler renders and presents before it returns.
        if (m_picture)
            QTest::mouseClick(m_form.Button1, Qt::LeftButton);
        reportMilestone();
        QCoreApplication::exit(0);
    }

    TForm1 &m_form;
    bool m_picture;
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    const bool picture = argc > 1 && std::strcmp(argv[1], "picture") == 0;
    std::unique_ptr<display::PreparedDisplayDriver> view = TForm1::prepareView();
    TApplication application(argc, argv);
    view->start();
    TForm1 Form1;
    Form1.dxdraw->setDriver(std::move(view));
    ViewProbe probe(Form1, picture);
    Form1.show();
    return application.exec();
}
