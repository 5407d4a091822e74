// The digest of what the loader maps: the same for the library as built and as packaging
// strips it, another as soon as one mapped byte differs.

#include <DamagedLibrary.h>
#include <ElfDigest.h>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <link.h>
#include <string>

namespace {

// Lets the digest read an image in memory through the same kind of callback that would read a
// file, so tests can change bytes without writing files.
std::optional<std::string> digestOf(const QByteArray &image)
{
    return loader::loadedBytesDigest(
        [&](std::uint64_t offset, void *out, std::size_t size) {
            // The offset is compared first, so the subtraction cannot wrap, and no sum of offset
            // and size is formed that could. In 100 bytes, 20 from offset 90 are refused because
            // only 10 remain.
            if (offset > std::uint64_t(image.size()) || size > image.size() - offset)
                return false;
            for (std::size_t i = 0; i < size; ++i)
                static_cast<char *>(out)[i] = image.at(qsizetype(offset + i));
            return true;
        },
        std::uint64_t(image.size()));
}

// Copied byte by byte, since offset need not be aligned for T. The caller must keep the whole
// value inside the image.
template <typename T> T at(const QByteArray &image, qsizetype offset)
{
    T value{};
    for (std::size_t i = 0; i < sizeof value; ++i)
        reinterpret_cast<char *>(&value)[i] = image.at(offset + qsizetype(i));
    return value;
}

// The offset of a section's first byte, as the library's section headers give it.
qsizetype sectionOffset(const QByteArray &image, const char *name)
{
    const auto header = at<ElfW(Ehdr)>(image, 0);
    auto section = [&](int i) {
        return at<ElfW(Shdr)>(image, qsizetype(header.e_shoff + i * sizeof(ElfW(Shdr))));
    };
    // e_shstrndx is the index of the section that holds the section names, and each sh_name is an
    // offset into it.
    const qsizetype names = qsizetype(section(header.e_shstrndx).sh_offset);
    for (int i = 0; i < header.e_shnum; ++i) {
        if (std::strcmp(image.constData() + names + section(i).sh_name, name) == 0)
            return qsizetype(section(i).sh_offset);
    }
    // Not found; the callers assert an offset above 0 before they change a byte there.
    return -1;
}

TEST(LoadedBytesDigest, IsTheSameForTheLibraryStrippedAsPackagingStripsIt)
{
    const QString strip = QStandardPaths::findExecutable(QStringLiteral("strip"));
    if (strip.isEmpty())
        GTEST_SKIP() << "no strip to package with";
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString copy = directory.filePath(QStringLiteral("libd3drm.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BOXVIEWER_D3DRM_PATH), copy));
    // strip rewrites the file it is given, so it works on the copy and leaves the build's library
    // alone.
    ASSERT_EQ(QProcess::execute(strip, {QStringLiteral("--strip-unneeded"),
                                        QStringLiteral("--remove-section=.comment"), copy}),
              0);
    QFile stripped(copy);
    ASSERT_TRUE(stripped.open(QIODevice::ReadOnly));
    const QByteArray strippedBytes = stripped.readAll();
    // If strip had removed nothing, equal digests would prove nothing.
    ASSERT_LT(strippedBytes.size(), realLibrary().size()) << "nothing was stripped";
    EXPECT_EQ(digestOf(strippedBytes), digestOf(realLibrary()));
}

TEST(LoadedBytesDigest, DiffersForOneMappedByteAndNotForAnUnmappedOne)
{
    const QByteArray real = realLibrary();
    const auto sound = digestOf(real);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->size(), 64u);

    QByteArray mapped = real;
    const qsizetype code = sectionOffset(real, ".text");
    ASSERT_GT(code, 0);
    // Flipping the lowest bit is sure to change the byte, whatever it was: 0x48 becomes 0x49. The
    // size stays the same.
    mapped[code + 5] = char(mapped[code + 5] ^ 1);
    EXPECT_NE(digestOf(mapped), sound);

    QByteArray unmapped = real;
    const qsizetype comment = sectionOffset(real, ".comment");
    ASSERT_GT(comment, 0);
    // .comment belongs to no load segment, so the same kind of change must go unnoticed here.
    unmapped[comment] = char(unmapped[comment] ^ 1);
    EXPECT_EQ(digestOf(unmapped), sound);
}

} // namespace
