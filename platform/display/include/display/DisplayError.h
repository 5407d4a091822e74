#pragma once

#include <offscreen/Failure.h>
#include <stdexcept>
#include <string>

namespace display {

// Why the display component could not initialise; the message is what the
// error box shows, word for word.
class DisplayError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Fills the one "%s" of a message template with the given word
// ("%s not loaded" with "libd3drm.so"); a template without "%s" is kept.
std::string formatMessage(const std::string &messageTemplate, const std::string &word);

// The error of each set-up step that can fail, as the user reads it.
namespace setUpError {

// The retained-mode library, or its entry point, cannot be loaded.
DisplayError libraryNotLoaded(const std::string &fileName);
// Making the drawing context or the back surface failed at step failure
// (None is taken as the context's own failure).
DisplayError drawingFailed(offscreen::Failure failure);
// The view has no on-screen target.
DisplayError primarySurfaceNotMade();
// The retained-mode root, or the frames and viewport made through it.
DisplayError retainedModeNotInitialized();
// The retained-mode device on the back surface.
DisplayError deviceNotMade();

} // namespace setUpError

} // namespace display
