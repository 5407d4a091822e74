#pragma once

// Makes a spin edit's accessible text reach the parts a screen reader meets.

#include <QString>

class TSpinEdit;

// Gives the spin edit's inner line edit, which takes the focus and so is what a
// screen reader announces, the spin edit's accessible name and description,
// the description followed by note when there is one; names and describes the
// two arrow buttons. Sets nothing that already reads so. Changes nothing shown.
void shareAccessibleText(TSpinEdit &spin, const QString &note = {});
