// The view's picture kept as a PNG file: the file holds the picture's very pixels, and a
// write that fails says why and leaves nothing half written, neither under the chosen
// name nor beside it.

#include <CaseName.h>
#include <PictureFile.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/resource.h>

namespace {

using rows::PrintTo;

// A picture whose every pixel differs from its neighbours, in one of the back surface's
// layouts.
QImage picture(QImage::Format format)
{
    QImage image(53, 37, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 5, y * 7, (x * 3 + y * 11) & 0xff));
    return image.convertToFormat(format);
}

std::string contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(unreadable)";
}

// What writePicture said, as a failure message shows it.
std::string outcome(const std::optional<QString> &failure)
{
    return failure ? failure->toStdString() : "(written)";
}

class PictureFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // What the folder holds, by name.
    std::string files() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)
            .join(u' ')
            .toStdString();
    }

    QTemporaryDir m_dir;
};

TEST_F(PictureFile, HoldsThePicturesPixelsAsAPngInEitherLayout)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBX8888}) {
        const QImage written = picture(format);
        ASSERT_EQ(outcome(writePicture(written, path("view.png"))), "(written)");
        QImageReader reader(path("view.png"));
        EXPECT_EQ(reader.format().toStdString(), "png");
        EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32),
                  written.convertToFormat(QImage::Format_RGB32))
            << format;
        EXPECT_EQ(files(), "view.png");
    }
}

TEST_F(PictureFile, ReplacesAnEarlierFileWhole)
{
    QFile earlier(path("view.png"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write(QByteArray(100000, 'x'));
    earlier.close();
    ASSERT_EQ(outcome(writePicture(picture(QImage::Format_RGB32), path("view.png"))), "(written)");
    EXPECT_EQ(QImage(path("view.png")), picture(QImage::Format_RGB32));
    EXPECT_EQ(files(), "view.png");
}

struct FailureCase
{
    const char *name;
    // Makes what stands in the way in the folder, and gives the path to write to.
    std::function<QString(const QDir &folder)> place;
    const char *cause;
};

class PictureFileFailure : public PictureFile, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(PictureFileFailure, SaysWhyAndLeavesNothing)
{
    const QString target = GetParam().place(QDir(m_dir.path()));
    const std::string placed = files();
    EXPECT_EQ(outcome(writePicture(picture(QImage::Format_RGB32), target)), GetParam().cause);
    EXPECT_EQ(files(), placed) << "something was left beside it";
}

const FailureCase kFailures[] = {
    {"NoSuchFolder", [](const QDir &folder) { return folder.filePath("gone/view.png"); },
     "No such file or directory"},
    {"AFileForTheFolder",
     [](const QDir &folder) {
         QFile plain(folder.filePath("plain"));
         EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
         return folder.filePath("plain/view.png");
     },
     "Not a directory"},
    {"AFolderForTheFile",
     [](const QDir &folder) {
         EXPECT_TRUE(folder.mkdir("view.png"));
         return folder.filePath("view.png");
     },
     "Filename refers to a directory"},
};

INSTANTIATE_TEST_SUITE_P(Places, PictureFileFailure, ::testing::ValuesIn(kFailures), CaseName());

// The disk takes the first bytes and refuses the rest, as a full disk does; here the
// process's limit on a file's size does it, which holds for every user, root included.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        // The kernel would end the process at the limit instead of failing the write.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(PictureFile, TheDiskTakingOnlyPartOfItLeavesTheEarlierFileAsItWas)
{
    QFile earlier(path("view.png"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("the earlier picture");
    earlier.close();
    const QImage large = picture(QImage::Format_RGB32).scaled(530, 370);
    std::optional<QString> failure;
    {
        const FileSizeLimit limit(1000);
        failure = writePicture(large, path("view.png"));
    }
    EXPECT_EQ(outcome(failure), "File too large");
    EXPECT_EQ(contents(path("view.png")), "the earlier picture");
    EXPECT_EQ(files(), "view.png");
}

} // namespace
