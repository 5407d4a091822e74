/*
 * Puts into one English sentence what the camera sees of the box. descriptionKey() first reduces
 * the measured facts to the coarse steps the sentence can express, and viewDescription() builds
 * the text from that key alone. Views with equal keys therefore read the same, however their exact
 * measurements differ.
 */
#include <QStringList>
#include <array>
#include <camera/ViewDescription.h>
#include <cmath>

namespace {

// The percentage said: 0 for "less than 1%", 100 for "nearly all".
int amountSaid(double covered)
{
    const double percent = covered * 100.0;
    if (percent < 0.5)
        return 0;
    if (percent < 9.5)
        return static_cast<int>(std::lround(percent));
    // Tens from here on: 47% becomes lround(4.7) * 10 = 50. The limit of 95 keeps the rounding
    // from reaching 100, as 94.9% still gives 90.
    if (percent < 95.0)
        return static_cast<int>(std::lround(percent / 10.0) * 10);
    return 100;
}

QString amount(int said)
{
    if (said == 0)
        return QStringLiteral("less than 1%");
    if (said == 100)
        return QStringLiteral("nearly all");
    return QStringLiteral("about %1%").arg(said);
}

// Which third of the view a point's coordinate (0 to 1) lies in: -1, 0 or +1.
int third(double at)
{
    // The bounds themselves count as the middle third.
    return at < 1.0 / 3.0 ? -1 : at > 2.0 / 3.0 ? 1 : 0;
}

// Here a negative upDown is the top, as view coordinates grow downwards; direction() takes the
// opposite sign.
QString place(int across, int upDown)
{
    const QString x = across < 0   ? QStringLiteral("left")
                      : across > 0 ? QStringLiteral("right")
                                   : QString();
    const QString y = upDown < 0   ? QStringLiteral("top")
                      : upDown > 0 ? QStringLiteral("bottom")
                                   : QString();
    if (x.isEmpty() && y.isEmpty())
        return QStringLiteral("in the centre");
    if (x.isEmpty() || y.isEmpty())
        return QStringLiteral("at the ") + x + y;
    return QStringLiteral("at the ") + y + u' ' + x;
}

QString sideList(std::uint8_t shown)
{
    QStringList names;
    // Bit i stands for the BoxSide of value i, as descriptionKey() sets it.
    for (int i = 0; i < kBoxSides; ++i)
        if (shown & (1u << i))
            names.append(QString::fromLatin1(boxSideName(static_cast<BoxSide>(i))));
    if (names.size() <= 1)
        return names.join(QString()) + QStringLiteral(" face");
    // The last name is taken off to follow "and": three names read "a, b and c faces".
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last +
           QStringLiteral(" faces");
}

// Here a positive upDown is above. The result begins with a space, or is empty when neither way is
// known, so it can be put straight after "out of view".
QString direction(int across, int upDown)
{
    const QString y = upDown > 0   ? QStringLiteral("above")
                      : upDown < 0 ? QStringLiteral("below")
                                   : QString();
    const QString x = across < 0   ? QStringLiteral("to the left")
                      : across > 0 ? QStringLiteral("to the right")
                                   : QString();
    if (y.isEmpty() && x.isEmpty())
        return {};
    if (y.isEmpty() || x.isEmpty())
        return u' ' + y + x;
    return u' ' + y + QStringLiteral(" and ") + x;
}

} // namespace

DescriptionKey descriptionKey(const ViewFacts &facts)
{
    DescriptionKey key;
    key.seen = facts.seen;
    switch (facts.seen) {
    case ViewFacts::Seen::InView: {
        const std::array<bool, kBoxSides> shown = facts.shownSides();
        for (int i = 0; i < kBoxSides; ++i)
            key.sides |= shown[static_cast<std::size_t>(i)] ? std::uint8_t(1u << i) : 0;
        // When the box fills the view, amount and place are left at their defaults, as the
        // sentence does not use them. A share of 0.99 falls short and is said as "nearly all".
        key.fillsAll = facts.covered >= 0.995;
        if (!key.fillsAll) {
            key.amount = amountSaid(facts.covered);
            // The middle of the box's extent decides: from 0.1 to 0.5 it is 0.3, in the left
            // third.
            key.across = third((facts.left + facts.right) / 2.0);
            key.upDown = third((facts.top + facts.bottom) / 2.0);
        }
        break;
    }
    case ViewFacts::Seen::OutOfView:
        key.across = facts.across;
        key.upDown = facts.upDown;
        break;
    default:
        break;
    }
    return key;
}

QString viewDescription(const ViewFacts &facts)
{
    return viewDescription(descriptionKey(facts));
}

QString viewDescription(const DescriptionKey &key)
{
    const QString opening = QStringLiteral("What the camera sees: ");
    switch (key.seen) {
    case ViewFacts::Seen::InView: {
        const QString sides = QStringLiteral(", showing its ") + sideList(key.sides) + u'.';
        if (key.fillsAll)
            return opening + QStringLiteral("the box filling all of the view") + sides;
        return opening + QStringLiteral("the box ") + place(key.across, key.upDown) +
               QStringLiteral(", filling ") + amount(key.amount) + QStringLiteral(" of the view") +
               sides;
    }
    case ViewFacts::Seen::Inside:
        return opening + QStringLiteral("nothing. The camera is inside the box.");
    case ViewFacts::Seen::Behind:
        return opening + QStringLiteral("nothing. The box is behind the camera.");
    case ViewFacts::Seen::TooClose:
        return opening + QStringLiteral("nothing. The box is too close to the camera.");
    case ViewFacts::Seen::TooFar:
        return opening + QStringLiteral("nothing. The box is beyond the far end of the view.");
    case ViewFacts::Seen::OutOfView:
        // Leaves the switch for the return below, the one sentence that needs a direction.
        break;
    }
    return opening + QStringLiteral("nothing. The box is out of view") +
           direction(key.across, key.upDown) + u'.';
}
