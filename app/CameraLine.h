#pragma once

// The camera as one line of text a person can read, edit and pass on: the nine values of
// the spin edits, in their own tenths of a unit, each three after the word that names them:
//
//     camera position 20 70 0 direction 0 0 1000 up 0 1000 0
//
// Grammar: the words "camera", "position", three numbers, "direction", three numbers,
// "up", three numbers, in this order, separated by one or more spaces or tabs; the words
// in any case of ASCII letters. A number is an optional "+" or "-" and one or more ASCII
// decimal digits, its value within -2147483648 ... 2147483647 (what a spin edit holds).
// Blanks may stand before and after, and one line end ("\n" or "\r\n") at the very end,
// as a line copied from an editor or a terminal carries. Nothing else: no other word, no
// hexadecimal, no decimal point, no second line.

#include <QString>
#include <QStringView>
#include <camera/CameraValues.h>
#include <optional>

// The line for these values, in the form above with single spaces.
QString cameraLine(const CameraValues &values);

// The values a line gives, or nothing when the text is not such a line. Pure, one pass
// over the text, whatever its length.
std::optional<CameraValues> readCameraLine(QStringView text);
