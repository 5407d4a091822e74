// The window as a blind user hears it. Debian's screen reader, Orca, runs in the test's
// own D-Bus session and speaks through speech-dispatcher's dummy output module; what it
// says is read from its log. The program runs on the test X server, gets the keyboard
// focus as a window manager gives it, and is driven with keys. Each step's utterances
// are compared, in order, with the table: every control with its label, role and value,
// every new value, and what the view shows after a change that alters it, each said once.

#include "ChildProgram.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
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

// Keys (X keysym names) and what Orca says for them, in order.
struct Step
{
    const char *name;
    std::vector<const char *> keys;
    std::vector<std::string> heard;
};

const std::string kView = "notification 3D view.";
const std::string kOrientation = "Camera orientation, in tenths of a unit panel.";
const std::string kPosition = "Camera position, in tenths of a unit panel.";
const std::string kDirectionZero = " The direction is zero: the camera keeps its last orientation.";
const std::string kUpZero = " The up vector is zero: the camera keeps its last orientation.";

// A spin edit as it is announced, as the toolkit's own spin box is: its name, its value and
// its role.
std::string spinButton(const char *name, const char *value)
{
    return std::string(name) + ' ' + value + " spin button.";
}

const Step kSteps[] = {
    {"TheWindowGetsTheFocus",
     {},
     {"Form1 frame.", "A 3D view of a lit box, with the controls that place and aim its camera.",
      "Render + Flip push button.", "Render and show the scene."}},
    {"RenderAndFlip",
     {"space"},
     {kView, "What the camera sees: the box at the bottom, filling about 4% of the view, "
             "showing its front and top faces."}},
    // The group, with the unit, is said once, on entering it.
    {"TabToS1",
     {"Tab"},
     {kOrientation, spinButton("Camera direction x", "0"),
      "The x part of the direction the camera looks in." + kDirectionZero}},
    // The camera goes to the spin edits' place, the origin, keeping its orientation.
    {"UpInS1",
     {"Up"},
     {"1", kView,
      "What the camera sees: the box in the centre, filling about 6% of the view, showing "
      "its front face."}},
    {"DownInS1", {"Down"}, {"0"}},
    {"TabToS2",
     {"Tab"},
     {spinButton("Camera direction y", "0"),
      "The y part of the direction the camera looks in." + kDirectionZero}},
    {"TabToS3",
     {"Tab"},
     {spinButton("Camera direction z", "0"),
      "The z part of the direction the camera looks in." + kDirectionZero}},
    // With no up vector the camera keeps its orientation: the view does not change.
    {"Type1InS3", {"1"}, {"1"}},
    {"Type0InS3", {"0"}, {"10"}},
    // The up vector's controls speak of the up vector.
    {"TabToS4",
     {"Tab"},
     {spinButton("Camera up vector x", "0"),
      "The x part of the camera's up vector, which way is up in the view." + kUpZero}},
    {"TabToS5",
     {"Tab"},
     {spinButton("Camera up vector y", "0"),
      "The y part of the camera's up vector, which way is up in the view." + kUpZero}},
    {"TabToS6",
     {"Tab"},
     {spinButton("Camera up vector z", "0"),
      "The z part of the camera's up vector, which way is up in the view." + kUpZero}},
    {"TabToSx",
     {"Tab"},
     {kPosition, spinButton("Camera position x", "0"),
      "Where the camera stands along the x axis."}},
    {"Type6InSx", {"6"}, {"6"}},
    // Six units to the right: the box lies left of the centre, its right face turned to
    // the camera.
    {"Type0InSx",
     {"0"},
     {"60", kView,
      "What the camera sees: the box at the left, filling about 7% of the view, showing its "
      "front and right faces."}},
    {"TabToSy",
     {"Tab"},
     {spinButton("Camera position y", "0"), "Where the camera stands along the y axis."}},
    {"TabToSz",
     {"Tab"},
     {spinButton("Camera position z", "0"), "Where the camera stands along the z axis."}},
    // Back round to the button; everything said before is said by now.
    {"TabToTheButton", {"Tab"}, {"Render + Flip push button.", "Render and show the scene."}},
};

TEST(ScreenReader, OrcaSpeaksEachControlEveryNewValueAndWhatTheViewShowsOnce)
{
    const std::unique_ptr<XSession> x = XSession::open();
    ASSERT_TRUE(x) << "no X server with XTest at $DISPLAY";
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        << "run inside a D-Bus session of its own (dbus-run-session)";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // What Orca and speech-dispatcher wrote stays for a look after the run.
    const QDir logs(QStringLiteral(BOXVIEWER_ARTIFACTS));
    ASSERT_TRUE(logs.mkpath("."));
    QFile::remove(logs.filePath("orca.log"));
    const QString runtime = home.filePath("runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ChildProgramOptions options;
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
    ChildProgram speech(BOXVIEWER_SPEECH_DISPATCHER,
                        {"--run-single", "--timeout", "0", "--communication-method", "unix_socket",
                         "--socket-path", socket, "--config-dir", BOXVIEWER_SPEECHD_CONFIG,
                         "--log-dir", logs.path(), "--pid-file", home.filePath("speechd.pid")},
                        quiet);
    ASSERT_TRUE(speech.started());
    ASSERT_TRUE(
        XSession::waitFor([&] { return QFile::exists(socket) || speech.exited(); }, kTimeout) &&
        !speech.exited())
        << "speech-dispatcher did not start: " << speech.standardError().toStdString();

    OrcaLog log(logs.filePath("orca.log"));
    ChildProgram orca(BOXVIEWER_PYTHON, {BOXVIEWER_RUN_ORCA, home.filePath("orca"), log.path()},
                      options);
    ASSERT_TRUE(orca.started());
    // Orca greets, and its speech goes to speech-dispatcher.
    ASSERT_TRUE(XSession::waitFor(
                    [&] { return log.contains("SPEECH DISPATCHER: Speaking") || orca.exited(); },
                    kTimeout) &&
                !orca.exited())
        << "Orca did not start speaking; see " << log.path().toStdString();

    ChildProgram program(BOXVIEWER_EXECUTABLE, {}, options);
    ASSERT_TRUE(program.started());
    const auto window = x->findWindow("Form1", kTimeout, program.pid());
    ASSERT_TRUE(window) << "the main window did not appear";
    ASSERT_TRUE(
        XSession::waitFor([&] { return log.contains("[application | boxviewer]"); }, kTimeout))
        << "the program never reached Orca";
    const size_t greeting = log.utterances().size();
    x->focusWindow(*window);

    size_t from = greeting;
    for (const Step &step : kSteps) {
        for (const char *key : step.keys)
            x->pressKey(key);
        const bool spoken = XSession::waitFor(
            [&] { return log.utterances().size() >= from + step.heard.size(); }, kTimeout);
        EXPECT_EQ(slice(log.utterances(), from, step.heard.size()), step.heard) << step.name;
        ASSERT_TRUE(spoken) << step.name << ": Orca fell silent; see " << log.path().toStdString();
        // The key may cut off what was said before it; nothing of the step's own words is cut.
        for (size_t i = 1; i < step.heard.size(); ++i)
            EXPECT_FALSE(log.cutOffBefore(from + i))
                << step.name << ": cut off before \"" << step.heard[i] << '"';
        from += step.heard.size();
    }
    // Whatever came with the last step's words.
    EXPECT_EQ(slice(log.utterances(), from, log.utterances().size()), std::vector<std::string>())
        << "said after the last step";

    // Closed as a window manager closes it, the program ends cleanly with the screen reader
    // still listening. (Closing it with Ctrl+Q would leave Qt's bridge holding copies of
    // those keys at exit, which it keeps until the screen reader answers for them: a leak
    // of Qt's the sanitizer build would report. The end-to-end tests press Ctrl+Q.)
    x->closeWindow(*window);
    ASSERT_TRUE(program.waitForExit(kTimeout)) << "the window did not close";
    EXPECT_TRUE(program.exitedNormally());
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
