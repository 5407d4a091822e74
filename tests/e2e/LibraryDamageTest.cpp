// The real program beside copies of its library damaged at random in the parts the system
// loader reads (the dynamic section, the symbol and string tables, the hash table, the
// symbol versions and the relocations): each copy is refused with its cause on standard
// error, or it loads and draws the box as the sound library does. None may kill the
// program or hang it.
//
// The suite runs a few copies from a fixed seed. For a wider run:
//   BOXVIEWER_DAMAGE_COPIES=300 BOXVIEWER_DAMAGE_SEED=7 ctest -R LibraryDamage
// (scripts/library-damage does that); each copy that fails is named with its seed, its
// index and the bytes changed, so it can be made again.

#include "ChildProgram.h"
#include "ViewerLayout.h"
#include "XSession.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace viewer;

struct Part
{
    qint64 offset;
    qint64 size;
};

// Where the loader-read sections of a sound library lie in its file, as its section
// headers say: the test's own map of the file, independent of the program's check.
std::vector<Part> loaderReadParts(const QByteArray &library)
{
    ElfW(Ehdr) header{};
    if (library.size() < qsizetype(sizeof header))
        return {};
    std::memcpy(&header, library.constData(), sizeof header);
    if (header.e_shoff + header.e_shnum * sizeof(ElfW(Shdr)) > std::size_t(library.size()) ||
        header.e_shstrndx >= header.e_shnum)
        return {};
    std::vector<ElfW(Shdr)> sections(header.e_shnum);
    std::memcpy(sections.data(), library.constData() + header.e_shoff,
                sections.size() * sizeof(ElfW(Shdr)));
    const char *names = library.constData() + sections[header.e_shstrndx].sh_offset;
    const std::vector<std::string> read = {
        ".dynamic",       ".dynsym",        ".dynstr",   ".gnu.hash", ".hash",    ".gnu.version",
        ".gnu.version_r", ".gnu.version_d", ".rela.dyn", ".rela.plt", ".relr.dyn"};
    std::vector<Part> parts;
    for (const ElfW(Shdr) & section : sections) {
        if (std::find(read.begin(), read.end(), std::string(names + section.sh_name)) != read.end())
            parts.push_back({qint64(section.sh_offset), qint64(section.sh_size)});
    }
    return parts;
}

// One to eight bytes of the parts, each set to another value.
struct Damage
{
    QByteArray bytes;
    std::string changed; // "offset:old>new ..."
};

Damage damage(QByteArray library, const std::vector<Part> &parts, std::mt19937 &random)
{
    qint64 total = 0;
    for (const Part &part : parts)
        total += part.size;
    Damage made;
    const int count = 1 + int(random() % 8);
    for (int i = 0; i < count; ++i) {
        qint64 at = qint64(random() % std::uint64_t(total));
        for (const Part &part : parts) {
            if (at < part.size) {
                at += part.offset;
                break;
            }
            at -= part.size;
        }
        const auto old = static_cast<unsigned char>(library[at]);
        const auto value = static_cast<unsigned char>(old ^ (1 + random() % 255));
        library[at] = static_cast<char>(value);
        made.changed +=
            std::to_string(at) + ":" + std::to_string(old) + ">" + std::to_string(value) + " ";
    }
    made.bytes = library;
    return made;
}

enum class Outcome
{
    Refused,
    Working,
    WrongPicture,
    Killed,
    Hung
};

const char *outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Refused:
        return "refused with its cause";
    case Outcome::Working:
        return "loaded and drew the box";
    case Outcome::WrongPicture:
        return "loaded but drew no box";
    case Outcome::Killed:
        return "killed the program";
    case Outcome::Hung:
        return "hung the program";
    }
    return "?";
}

struct CopyRun
{
    Outcome outcome;
    std::string detail;
};

bool showsTheBox(XSession &x, QPoint origin)
{
    // From the start position the box's top (ambient light) sits above its front (both
    // lights), as the viewer's own test finds them.
    const QImage view = x.grab(origin + kView, kViewSize);
    return !view.isNull() && isGrey(view.pixel(230, 308), kAmbientGrey) &&
           isGrey(view.pixel(230, 355), kLitGrey) && isGrey(view.pixel(264, 100), 0);
}

// The program copied beside the library, as a damaged install would hold them.
CopyRun runWith(XSession &x, const QByteArray &library)
{
    QTemporaryDir directory;
    if (!directory.isValid() ||
        !QFile::copy(BOXVIEWER_EXECUTABLE, directory.filePath(QStringLiteral("boxviewer"))))
        return {Outcome::Hung, "no directory for the copy"};
    QFile file(directory.filePath(QStringLiteral("libd3drm.so")));
    if (!file.open(QIODevice::WriteOnly) || file.write(library) != library.size())
        return {Outcome::Hung, "the copy cannot be written"};
    file.close();

    ChildProgramOptions options;
    options.captureStandardError = true;
    ChildProgram program(directory.filePath(QStringLiteral("boxviewer")), {}, options);
    if (!program.started())
        return {Outcome::Hung, "did not start"};
    auto killed = [&](const char *when) {
        const std::string how = program.exitedNormally()
                                    ? "exit status " + std::to_string(program.exitCode())
                                    : std::string("a signal");
        return CopyRun{Outcome::Killed, std::string(when) + ", by " + how + "; standard error: " +
                                            program.standardError().right(300).toStdString()};
    };

    const QString refusal = QStringLiteral("libd3drm.so not loaded: ");
    std::optional<unsigned long> window;
    QPoint origin;
    bool initialised = false;
    std::string line;
    const bool settled = XSession::waitFor(
        [&] {
            if (program.exited())
                return true;
            const QString said = program.standardError();
            if (const qsizetype at = said.indexOf(refusal);
                at >= 0 && said.indexOf(u'\n', at) > 0) {
                line = said.mid(at, said.indexOf(u'\n', at) - at).toStdString();
                return true;
            }
            if (!window)
                window = x.findWindow(QStringLiteral("Form1"), 0ms, program.pid());
            if (window && origin.isNull())
                origin = x.clientOrigin(*window);
            initialised = window && shownInitialised(x, origin);
            return initialised;
        },
        20s);
    if (program.exited())
        return killed("while starting");
    if (!settled)
        return {Outcome::Hung, "neither initialised nor refused in 20 s"};
    if (!line.empty())
        return {Outcome::Refused, line};

    x.click(origin + kButtonCentre);
    const bool drawn =
        XSession::waitFor([&] { return program.exited() || showsTheBox(x, origin); }, 10s);
    if (program.exited())
        return killed("after Render + Flip");
    x.closeWindow(*window);
    if (!program.waitForExit(20s))
        return {Outcome::Hung, "did not end when closed"};
    if (!program.exitedNormally() || program.exitCode() != 0)
        return killed("when closed");
    return drawn ? CopyRun{Outcome::Working, {}} : CopyRun{Outcome::WrongPicture, {}};
}

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

TEST(LibraryDamage, EveryRandomlyDamagedCopyIsRefusedOrWorksAndNoneKillsTheProgram)
{
    const std::unique_ptr<XSession> x = XSession::open();
    ASSERT_TRUE(x) << "no X server with XTest at $DISPLAY";
    QFile real(BOXVIEWER_D3DRM_PATH);
    ASSERT_TRUE(real.open(QIODevice::ReadOnly));
    const QByteArray library = real.readAll();
    const std::vector<Part> parts = loaderReadParts(library);
    ASSERT_GE(parts.size(), 6u) << "the sound library lacks loader-read sections";

    const int copies = environmentNumber("BOXVIEWER_DAMAGE_COPIES", 12);
    const int seed = environmentNumber("BOXVIEWER_DAMAGE_SEED", 23);
    std::map<Outcome, int> tally;
    std::map<std::string, int> causes;
    for (int i = 0; i < copies; ++i) {
        std::mt19937 random(std::uint32_t(seed) * 100003u + std::uint32_t(i));
        const Damage copy = damage(library, parts, random);
        const CopyRun run = runWith(*x, copy.bytes);
        ++tally[run.outcome];
        if (run.outcome == Outcome::Refused) {
            // The cause after the path: "...libd3drm.so: <cause>".
            const auto at = run.detail.find("libd3drm.so: ");
            ++causes[at == std::string::npos ? run.detail : run.detail.substr(at + 13)];
        }
        EXPECT_TRUE(run.outcome == Outcome::Refused || run.outcome == Outcome::Working)
            << "seed " << seed << ", copy " << i << " (bytes " << copy.changed
            << "): " << outcomeName(run.outcome) << (run.detail.empty() ? "" : ": ") << run.detail;
    }
    std::printf("%d damaged copies (seed %d):\n", copies, seed);
    for (const auto &[outcome, count] : tally)
        std::printf("  %4d %s\n", count, outcomeName(outcome));
    std::printf("causes given:\n");
    for (const auto &[cause, count] : causes)
        std::printf("  %4d %s\n", count, cause.c_str());
}

} // namespace
