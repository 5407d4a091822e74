// The window as a blind user hears it. Debian's screen reader, Orca, runs in the test's
// own D-Bus session and speaks through speech-dispatcher's dummy output module; what it
// says is read from its log. The program runs on the test X server, gets the keyboard
// focus as a window manager gives it, and is driven with keys and the wheel. Each step's
// utterances are compared, in order, with the table: every control with its name, role and
// value, every new value, and, once the hand rests, what the view shows after a change that
// alters it or what a move on the view did, each said once; a held key neither floods the
// screen reader nor leaves it behind. A set-up that fails is heard as it is.

#include "ChildProgram.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Generous: the machine may be running many tests at once.
constexpr auto kTimeout = 60s;

// What Orca has written to its log: its lines, every utterance it has spoken, and
// whether it cut off what it was saying before each.
class OrcaLog
{
public:
    explicit OrcaLog(QString path) : m_file(std::move(path)) {}

    const std::vector<std::string> &utterances()
    {
        read();
        return m_utterances;
    }
    bool cutOffBefore(size_t utterance)
    {
        read();
        return utterance < m_cutOff.size() && m_cutOff[utterance];
    }
    bool contains(const QString &text)
    {
        read();
        return m_text.contains(text);
    }
    // Where the log stands now, and the lines of it from such a mark on.
    qsizetype mark()
    {
        read();
        return m_text.size();
    }
    QString since(qsizetype mark)
    {
        read();
        return m_text.mid(mark);
    }
    QString path() const { return m_file.fileName(); }

private:
    // Takes the whole lines written since the last read.
    void read()
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly))
            return;
        m_partial += m_file.readAll();
        const qsizetype end = m_partial.lastIndexOf('\n');
        if (end < 0)
            return;
        const QString lines = QString::fromUtf8(m_partial.left(end + 1));
        m_partial.remove(0, end + 1);
        m_text += lines;
        // The utterance in quotes, then the voice it is spoken in: a name, its settings.
        static const QRegularExpression said(
            QStringLiteral(R"(SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*\{.*\}$)"));
        for (const QString &line : lines.split(u'\n')) {
            // How Orca stops speaking, as it does when a key is pressed.
            if (line.contains(QStringLiteral("DEFAULT: Interrupting presentation")))
                m_interrupted = true;
            const QRegularExpressionMatch match = said.match(line);
            if (!match.hasMatch())
                continue;
            m_utterances.push_back(match.captured(1).toStdString());
            m_cutOff.push_back(std::exchange(m_interrupted, false));
        }
    }

    QFile m_file;
    QByteArray m_partial;
    QString m_text;
    std::vector<std::string> m_utterances;
    std::vector<bool> m_cutOff;
    bool m_interrupted = false;
};

std::vector<std::string> slice(const std::vector<std::string> &all, size_t from, size_t count)
{
    const size_t begin = std::min(from, all.size());
    return {all.begin() + begin, all.begin() + std::min(all.size(), begin + count)};
}

// The user's hands on the program's window.
struct Hand
{
    XSession &x;
    unsigned long window;
    long pid;

    // A point of the window's client area on the screen.
    QPoint at(QPoint client) { return x.clientOrigin(window) + client; }
};
using Input = std::function<void(Hand &)>;

// Keys (X keysym names), one after the other.
Input keys(std::vector<const char *> names)
{
    return [names](Hand &hand) {
        for (const char *key : names)
            hand.x.pressKey(key);
    };
}

// A key held down for times steps, 30 ms apart, each step a tap (as xdotool key --repeat N
// --delay 30 sends them), with another key (a modifier) held throughout when given.
Input held(const char *key, int times, const char *holding = nullptr)
{
    return [=](Hand &hand) {
        if (holding)
            hand.x.key(holding, true);
        hand.x.repeatKey(key, times, 30ms);
        if (holding)
            hand.x.key(holding, false);
    };
}

// The wheel turned over a point of the window (client pixels), away from the user.
Input wheelOver(QPoint client, int notches)
{
    return [=](Hand &hand) { hand.x.scroll(hand.at(client), notches); };
}

// A drag with the left button from one point of the window to another (client pixels), in
// steps of the pointer's motion.
Input drag(QPoint from, QPoint to, int steps)
{
    return [=](Hand &hand) {
        hand.x.movePointer(hand.at(from));
        hand.x.button(1, true);
        for (int i = 1; i <= steps; ++i)
            hand.x.movePointer(hand.at(from + (to - from) * i / steps));
        hand.x.button(1, false);
    };
}

// Closes the program's window of that title, as a window manager's close button does.
Input closeWindowTitled(const char *title)
{
    return [=](Hand &hand) {
        const auto window = hand.x.findWindow(QString::fromUtf8(title), kTimeout, hand.pid);
        ASSERT_TRUE(window) << "no window titled " << title;
        hand.x.closeWindow(*window);
    };
}

// What is done and what Orca says then, in order.
struct Step
{
    const char *name;
    Input input;
    std::vector<std::string> heard;
};

const std::string kView = "notification 3D view.";
const std::string kOrientation = "Camera orientation, in tenths of a unit panel.";
const std::string kPosition = "Camera position, in tenths of a unit panel.";
const std::string kDirectionZero = " The direction is zero: the camera keeps its last orientation.";
const std::string kUpZero = " The up vector is zero: the camera keeps its last orientation.";
const std::string kViewKeys =
    " Keys: the arrows turn the camera around the box, Shift and the arrows move it, plus and "
    "minus bring it nearer and farther, Home puts it back where it started, F6 goes back to the "
    "controls.";

// A spin edit as it is announced, as the toolkit's own spin box is: its name, its value and
// its role.
std::string spinButton(const char *name, const char *value)
{
    return std::string(name) + ' ' + value + " spin button.";
}

const Step kSteps[] = {
    {"TheWindowGetsTheFocus",
     keys({}),
     {"Form1 frame.", "A 3D view of a lit box, with the controls that place and aim its camera.",
      "Render + Flip push button.", "Render and show the scene."}},
    {"RenderAndFlip",
     keys({"space"}),
     {kView, "What the camera sees: the box at the bottom, filling about 4% of the view, "
             "showing its front and top faces."}},
    // The group, with the unit, is said once, on entering it.
    {"TabToS1",
     keys({"Tab"}),
     {kOrientation, spinButton("Camera direction x", "0"),
      "The x part of the direction the camera looks in." + kDirectionZero}},
    // The camera goes to the spin edits' place, the origin, keeping its orientation.
    {"UpInS1",
     keys({"Up"}),
     {"1", kView,
      "What the camera sees: the box in the centre, filling about 6% of the view, showing "
      "its front face."}},
    {"DownInS1", keys({"Down"}), {"0"}},
    {"TabToS2",
     keys({"Tab"}),
     {spinButton("Camera direction y", "0"),
      "The y part of the direction the camera looks in." + kDirectionZero}},
    {"TabToS3",
     keys({"Tab"}),
     {spinButton("Camera direction z", "0"),
      "The z part of the direction the camera looks in." + kDirectionZero}},
    // With no up vector the camera keeps its orientation: the view does not change.
    {"Type1InS3", keys({"1"}), {"1"}},
    {"Type0InS3", keys({"0"}), {"10"}},
    // The up vector's controls speak of the up vector.
    {"TabToS4",
     keys({"Tab"}),
     {spinButton("Camera up vector x", "0"),
      "The x part of the camera's up vector, which way is up in the view." + kUpZero}},
    {"TabToS5",
     keys({"Tab"}),
     {spinButton("Camera up vector y", "0"),
      "The y part of the camera's up vector, which way is up in the view." + kUpZero}},
    {"TabToS6",
     keys({"Tab"}),
     {spinButton("Camera up vector z", "0"),
      "The z part of the camera's up vector, which way is up in the view." + kUpZero}},
    {"TabToSx",
     keys({"Tab"}),
     {kPosition, spinButton("Camera position x", "0"),
      "Where the camera stands along the x axis."}},
    {"Type6InSx", keys({"6"}), {"6"}},
    // Six units to the right: the box lies left of the centre, its right face turned to
    // the camera.
    {"Type0InSx",
     keys({"0"}),
     {"60", kView,
      "What the camera sees: the box at the left, filling about 7% of the view, showing its "
      "front and right faces."}},
    {"TabToSy",
     keys({"Tab"}),
     {spinButton("Camera position y", "0"), "Where the camera stands along the y axis."}},
    {"TabToSz",
     keys({"Tab"}),
     {spinButton("Camera position z", "0"), "Where the camera stands along the z axis."}},
    // Back round to the button; everything said before is said by now.
    {"TabToTheButton", keys({"Tab"}), {"Render + Flip push button.", "Render and show the scene."}},
    // F6 takes the keys to the view, which Tab passes by: a canvas, what it shows, its keys.
    {"F6IntoTheView",
     keys({"F6"}),
     {"3D view canvas.",
      "What the camera sees: the box at the left, filling about 7% of the view, showing its "
      "front and right faces." +
          kViewKeys}},
    // Twenty steps, some five spin edits rewritten each: nothing until the hand rests, then
    // what the camera sees at the end, once.
    {"LeftHeldOnTheView",
     held("Left", 20),
     {kView, "What the camera sees: the box at the left, filling about 7% of the view, showing its "
             "back and right faces."}},
    // A move that leaves the words: what it did, and a finer fact.
    {"LeftOnceMore",
     keys({"Left"}),
     {kView, "Turned 5 degrees left; 17.1 units from the box's centre."}},
    {"ShiftRightHeld",
     held("Right", 11, "Shift_L"),
     {kView, "What the camera sees: the box in the centre, filling about 6% of the view, showing "
             "its right face."}},
    // A drag round the box and a turn of the wheel over the view: each burst once at rest.
    {"DragOnTheView",
     drag({288, 212}, {388, 212}, 10),
     {kView, "What the camera sees: the box in the centre, filling about 7% of the view, showing "
             "its front and right faces."}},
    {"WheelOnTheView",
     wheelOver({288, 212}, 3),
     {kView, "What the camera sees: the box in the centre, filling about 10% of the view, showing "
             "its front and right faces."}},
    {"F6OutOfTheView", keys({"F6"}), {"Render + Flip push button.", "Render and show the scene."}},
    // The wheel over a spin edit without the focus: its name and new value.
    {"WheelOverSxWithoutTheFocus",
     wheelOver({608, 99}, 3),
     {"notification Camera position x.", "89."}},
    // The moves on the view wrote the direction, which turns the camera now.
    {"TabToS1Again",
     keys({"Tab"}),
     {kOrientation, spinButton("Camera direction x", "-822"),
      "The x part of the direction the camera looks in."}},
    // Ten steps at once, one change.
    {"PageUpInS1", keys({"Prior"}), {"-812"}},
};

const std::string kCause =
    "eglCreateContext(OpenGL 3.3 core) failed: EGL_BAD_MATCH; OpenGL 3.1 offered, 3.3 core needed.";

const Step kFailedSetUp[] = {
    // The box's words as they stand, then the technical cause, and its button.
    {"TheErrorBoxShowsWithTheCause",
     keys({}),
     {"alert boxviewer.", "Necessary since DirectX 6.", kCause, "OK push button."}},
    // The box closed, as a window manager closes it (a key pressed there would leave Qt's
    // bridge holding its copy at exit, which the sanitizer build reports); then the view
    // says that it could not start, why, and what no longer works. (The test server runs no
    // window manager: nothing gives the main window the focus back.)
    {"TheBoxClosedTheViewSaysWhy",
     closeWindowTitled("boxviewer"),
     {kView, "The view could not start: Necessary since DirectX 6. " + kCause +
                 " Render + Flip does nothing."}},
};

// A screen reader's log line for events it dropped, or came near to dropping, because too
// many came at once.
bool floods(const QString &log)
{
    static const QRegularExpression dropped(
        QStringLiteral("FLOOD|DELUGE|due to flood|due to deluge"));
    return log.contains(dropped);
}

// Orca and speech-dispatcher in sessions of the test's own, and the program beside them.
class ScreenReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        x = XSession::open();
        ASSERT_TRUE(x) << "no X server with XTest at $DISPLAY";
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "run inside a D-Bus session of its own (dbus-run-session)";
        ASSERT_TRUE(home.isValid());
        // What Orca and speech-dispatcher wrote stays for a look after the run: orca.log
        // for the first test, then one named after each other test.
        const QDir logs(QStringLiteral(BOXVIEWER_ARTIFACTS));
        ASSERT_TRUE(logs.mkpath("."));
        const QString test =
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const QString logName = test == u"OrcaSpeaksEachControlEveryNewValueAndWhatTheViewShowsOnce"
                                    ? QStringLiteral("orca.log")
                                    : QStringLiteral("orca-%1.log").arg(test);
        QFile::remove(logs.filePath(logName));
        const QString runtime = home.filePath("runtime");
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Nothing of the user's or of another run's: settings, sockets, pid files.
        options.environment.insert("HOME", home.path());
        options.environment.insert("XDG_RUNTIME_DIR", runtime);
        options.environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        options.environment.insert("XDG_DATA_HOME", home.filePath("data"));
        options.environment.insert("GSETTINGS_BACKEND", "memory");
        const QString socket = home.filePath("speechd.sock");
        options.environment.insert("SPEECHD_ADDRESS", "unix_socket:" + socket);

        // What it says at start goes to its log; what it says before it opens it, here.
        ChildProgramOptions quiet = options;
        quiet.captureStandardError = true;
        speech = std::make_unique<ChildProgram>(
            BOXVIEWER_SPEECH_DISPATCHER,
            QStringList{"--run-single", "--timeout", "0", "--communication-method", "unix_socket",
                        "--socket-path", socket, "--config-dir", BOXVIEWER_SPEECHD_CONFIG,
                        "--log-dir", logs.path(), "--pid-file", home.filePath("speechd.pid")},
            quiet);
        ASSERT_TRUE(speech->started());
        ASSERT_TRUE(XSession::waitFor([&] { return QFile::exists(socket) || speech->exited(); },
                                      kTimeout) &&
                    !speech->exited())
            << "speech-dispatcher did not start: " << speech->standardError().toStdString();

        log = std::make_unique<OrcaLog>(logs.filePath(logName));
        orca = std::make_unique<ChildProgram>(
            BOXVIEWER_PYTHON, QStringList{BOXVIEWER_RUN_ORCA, home.filePath("orca"), log->path()},
            options);
        ASSERT_TRUE(orca->started());
        // Orca greets, and its speech goes to speech-dispatcher.
        ASSERT_TRUE(
            XSession::waitFor(
                [&] { return log->contains("SPEECH DISPATCHER: Speaking") || orca->exited(); },
                kTimeout) &&
            !orca->exited())
            << "Orca did not start speaking; see " << log->path().toStdString();
    }

    // Starts the program, with these variables set besides, and gives its window the focus
    // unless told not to.
    void startProgram(const std::vector<std::pair<QString, QString>> &variables = {},
                      bool focus = true)
    {
        ChildProgramOptions own = options;
        for (const auto &[name, value] : variables)
            own.environment.insert(name, value);
        program = std::make_unique<ChildProgram>(BOXVIEWER_EXECUTABLE, QStringList{}, own);
        ASSERT_TRUE(program->started());
        window = x->findWindow("Form1", kTimeout, program->pid());
        ASSERT_TRUE(window) << "the main window did not appear";
        ASSERT_TRUE(
            XSession::waitFor([&] { return log->contains("[application | boxviewer]"); }, kTimeout))
            << "the program never reached Orca";
        from = log->utterances().size();
        if (focus)
            x->focusWindow(*window);
    }

    // Each step's input, then what Orca says for it, in order, with no event dropped.
    template <size_t N> void run(const Step (&steps)[N])
    {
        Hand hand{*x, *window, program->pid()};
        for (const Step &step : steps) {
            const qsizetype mark = log->mark();
            step.input(hand);
            const bool spoken = XSession::waitFor(
                [&] { return log->utterances().size() >= from + step.heard.size(); }, kTimeout);
            EXPECT_EQ(slice(log->utterances(), from, step.heard.size()), step.heard) << step.name;
            ASSERT_TRUE(spoken) << step.name << ": Orca fell silent; see "
                                << log->path().toStdString();
            // The key may cut off what was said before it; nothing of the step's own words is
            // cut.
            for (size_t i = 1; i < step.heard.size(); ++i)
                EXPECT_FALSE(log->cutOffBefore(from + i))
                    << step.name << ": cut off before \"" << step.heard[i] << '"';
            // What the step sent was spoken after all it sent was taken: had anything been
            // dropped, the log says so by now.
            EXPECT_FALSE(floods(log->since(mark)))
                << step.name << ": events dropped; see " << log->path().toStdString();
            from += step.heard.size();
        }
        // Whatever came with the last step's words.
        EXPECT_EQ(slice(log->utterances(), from, log->utterances().size()),
                  std::vector<std::string>())
            << "said after the last step";
    }

    // Closed as a window manager closes it, the program ends cleanly with the screen reader
    // still listening. (Closing it with Ctrl+Q would leave Qt's bridge holding copies of
    // those keys at exit, which it keeps until the screen reader answers for them: a leak
    // of Qt's the sanitizer build would report. The end-to-end tests press Ctrl+Q.)
    void closeProgram()
    {
        x->closeWindow(*window);
        ASSERT_TRUE(program->waitForExit(kTimeout)) << "the window did not close";
        EXPECT_TRUE(program->exitedNormally());
        EXPECT_EQ(program->exitCode(), 0);
    }

    std::unique_ptr<XSession> x;
    QTemporaryDir home;
    ChildProgramOptions options;
    std::unique_ptr<ChildProgram> speech;
    std::unique_ptr<OrcaLog> log;
    std::unique_ptr<ChildProgram> orca;
    std::unique_ptr<ChildProgram> program;
    std::optional<unsigned long> window;
    // The first utterance the next step is to say.
    size_t from = 0;
};

TEST_F(ScreenReader, OrcaSpeaksEachControlEveryNewValueAndWhatTheViewShowsOnce)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(run(kSteps));
    closeProgram();
}

// The driver offers OpenGL 3.1, below what the view needs. The error box takes the focus
// as it shows; the main window, given it besides, would race the box for the Return key.
TEST_F(ScreenReader, AFailedSetUpIsHeardAsItIs)
{
    ASSERT_NO_FATAL_FAILURE(startProgram({{"MESA_GL_VERSION_OVERRIDE", "3.1"}}, false));
    ASSERT_NO_FATAL_FAILURE(run(kFailedSetUp));
    closeProgram();
}

} // namespace
