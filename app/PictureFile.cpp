#include "PictureFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QSaveFile>

std::optional<QString> writePicture(const QImage &image, const QString &path)
{
    // Encoded first, in memory: a failure to write is then the file's, with the system's
    // reason, and not the encoder's word for it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, "png");
    if (!encoder.write(image))
        return encoder.errorString();

    // Unbuffered, each write seen to its end: a buffered file that the disk takes only in
    // part (full, or past a size limit) can flush short and still commit, leaving a
    // picture cut off under the chosen name. A short write is followed by one that says why.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    for (qint64 written = 0; written < png.size();) {
        const qint64 step = file.write(png.constData() + written, png.size() - written);
        if (step <= 0) {
            const QString cause = file.errorString();
            file.cancelWriting();
            return cause;
        }
        written += step;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
