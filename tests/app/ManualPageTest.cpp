// The manual page's section of keys and mouse tells what the keys window lists: the same
// places, in the same order, each with the same keys doing the same.

#include <KeysAndMouse.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A line of troff as the reader sees it: the escapes the page uses replaced by their
// characters, and an argument's quotes taken off.
std::string shown(std::string text)
{
    const std::pair<std::string, std::string> escapes[] = {
        {"\\-", "-"}, {"\\(dq", "\""}, {"\\(aq", "'"}, {"\\&", ""}, {"\\e", "\\"}};
    for (const auto &[escape, character] : escapes)
        for (size_t at = text.find(escape); at != std::string::npos;
             at = text.find(escape, at + character.size()))
            text.replace(at, escape.size(), character);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

struct Told
{
    std::string where;
    std::vector<std::pair<std::string, std::string>> uses; // keys, what they do
    friend bool operator==(const Told &, const Told &) = default;
};

void PrintTo(const Told &told, std::ostream *os)
{
    *os << "\n  " << told.where;
    for (const auto &[keys, does] : told.uses)
        *os << "\n    " << keys << ": " << does;
}

// The section's places, each ".SS", and its rows, each ".TP", ".B keys" and a line of
// what they do.
std::vector<Told> keysSection(std::istream &page)
{
    std::vector<Told> told;
    bool inSection = false;
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(page, line))
        lines.push_back(line);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(".SH", 0) == 0) {
            inSection = lines[i] == ".SH KEYS AND MOUSE";
            continue;
        }
        if (!inSection)
            continue;
        if (lines[i].rfind(".SS ", 0) == 0)
            told.push_back({shown(lines[i].substr(4)), {}});
        else if (lines[i] == ".TP" && !told.empty() && i + 2 < lines.size() &&
                 lines[i + 1].rfind(".B ", 0) == 0)
            told.back().uses.emplace_back(shown(lines[i + 1].substr(3)), shown(lines[i + 2]));
    }
    return told;
}

TEST(ManualPage, TellsTheKeysAndTheMouseAsTheKeysWindowListsThem)
{
    std::ifstream page(BOXVIEWER_MANUAL_PAGE);
    ASSERT_TRUE(page) << "no manual page at " << BOXVIEWER_MANUAL_PAGE;
    std::vector<Told> expected;
    for (const KeyPlace &place : keysAndMouse()) {
        expected.push_back({place.where, {}});
        for (const KeyUse &use : place.uses)
            expected.back().uses.emplace_back(use.keys, std::string(use.does) + ".");
    }
    EXPECT_EQ(keysSection(page), expected);
}

} // namespace
