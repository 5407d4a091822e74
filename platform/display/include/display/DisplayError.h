#pragma once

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

} // namespace display
