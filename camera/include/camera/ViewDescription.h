#pragma once

// What the 3D view's accessible description says the camera sees: the words
// for the facts ViewFacts works out.

#include <QString>
#include <camera/ViewFacts.h>
#include <cstdint>

// What a description of the facts says, as a small value: facts described in
// the same words have equal keys, so the text need only be made when the key
// changes.
struct DescriptionKey
{
    ViewFacts::Seen seen = ViewFacts::Seen::OutOfView;
    std::uint8_t sides = 0; // InView: bit i for BoxSide i shown
    bool fillsAll = false;  // InView: the box fills all of the view
    int amount = 0;         // InView: the percentage said, 0 "less than 1%", 100 "nearly all"
    // InView: the third of the view the box's middle lies in, -1 left or top,
    // +1 right or bottom. OutOfView: the way the box lies from the field, -1
    // left or below, +1 right or above. 0 neither.
    int across = 0;
    int upDown = 0;

    friend bool operator==(const DescriptionKey &, const DescriptionKey &) = default;
};

DescriptionKey descriptionKey(const ViewFacts &facts);

// The description of those facts, one sentence, e.g. "What the camera sees: the
// box at the top left, filling about 20% of the view, showing its front, top and
// left faces." Coarse on purpose: it changes, and is announced, only when the
// words do.
QString viewDescription(const DescriptionKey &key);
QString viewDescription(const ViewFacts &facts);
