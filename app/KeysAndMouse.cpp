/*
 * Holds the keys and mouse uses as constant text: an array of rows for each place, and one array
 * of places that refers to them. keysAndMouse() returns a view of that outer array, and each place
 * carries a view of its own rows, so no text is copied. Nothing here binds a key, so a changed
 * shortcut has to be changed in this text too.
 */
#include "KeysAndMouse.h"

namespace {

// The five degrees repeat CameraGestures::kTurnPerKey, and (2, 7, 0) the position
// TForm1::dxdrawInitialize() sets; these words must change with them.
const KeyUse kView[] = {
    {"Left drag", "Turn the camera around the box"},
    {"Right or middle drag, Shift+left drag", "Move the camera sideways and up and down"},
    {"Wheel, pinch", "Bring the camera nearer or farther"},
    {"Escape, during a drag", "Put the camera back where the drag began"},
    {"Right click, Menu, Shift+F10", "Open the view's menu"},
    {"Click", "Give the view the keyboard focus"},
    {"Arrow keys", "Turn the camera five degrees"},
    {"Shift+arrow keys", "Move the camera sideways and up and down"},
    {"+ (or =), -", "Bring the camera a notch nearer, or farther"},
    {"Home", "Back to the camera the set-up left, at (2, 7, 0)"},
    {"Ctrl+C", "Copy the picture"},
    {"Ctrl+V", "Paste a camera line, as Copy camera makes one"},
};

const KeyUse kWindow[] = {
    {"Ctrl+S", "Save the picture as a PNG file"},
    {"F1", "Show these keys"},
    {"F6, Shift+F6", "Move the keyboard focus to the view and back"},
    {"Tab, Shift+Tab", "Move the keyboard focus between controls"},
    {"Ctrl+W", "Close the window"},
    {"Ctrl+Q", "Quit"},
};

const KeyUse kSpinEdits[] = {
    {"Up, Down, wheel", "Step the value by one"},
    {"Page Up, Page Down", "Step the value by ten"},
    {"Digits, +, -", "Type a value; the camera follows at once"},
    {"Left, Right, Home, End, Backspace, Delete", "Move in the text and edit it"},
    {"Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V", "Select all, copy, cut, paste"},
    {"Ctrl+Z, Ctrl+Shift+Z", "Undo, redo"},
};

const KeyUse kButton[] = {
    {"Space, Enter", "Render and show the scene"},
};

const KeyUse kKeyList[] = {
    {"Ctrl+A, Ctrl+C", "Select every row, copy those selected"},
    {"Escape", "Close the list"},
};

// Each span takes its length from its array, so an added row needs no count changed.
const KeyPlace kPlaces[] = {
    {"In the 3D view", kView},         {"In the window", kWindow},
    {"In a spin edit", kSpinEdits},    {"On \"Render + Flip\"", kButton},
    {"In the list of keys", kKeyList},
};

} // namespace

std::span<const KeyPlace> keysAndMouse()
{
    // The arrays are static, so the view stays valid as long as the program runs.
    return kPlaces;
}
