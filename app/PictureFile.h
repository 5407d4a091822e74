#pragma once

// The view's picture kept as a file.

#include <QImage>
#include <QString>
#include <optional>

// Writes image as a PNG file at path, whole or not at all: it is written into a new file
// beside path, which takes path's name only once every byte is on the disk, so a failure
// leaves neither part of a picture nor a damaged earlier file at path, and nothing beside
// it. Nothing when written; otherwise why not, in the system's words ("No space left on
// device", "Permission denied"). path is used as it stands (it is the one the user chose).
std::optional<QString> writePicture(const QImage &image, const QString &path);
