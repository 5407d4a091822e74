#include <display/DisplayError.h>

namespace display {

std::string formatMessage(const std::string &messageTemplate, const std::string &word)
{
    std::string message = messageTemplate;
    if (const auto at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, word);
    return message;
}

} // namespace display
