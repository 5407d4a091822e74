#include "toolkit/TSpinEdit.h"

#include "TextLengthLimit.h"
#include "ToolkitAccessibility.h"
#include "toolkit/Announcer.h"
#include "toolkit/InputRest.h"
#include "toolkit/SpinArrowButton.h"
#include "toolkit/SpinText.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

constexpr int arrowColumnWidth = 15;

bool isEnterKey(const QKeyEvent &key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// What a spin edit tells assistive technology, from the spin button itself: its text
// (and with it its value) replaced `before` with what it shows now, its cursor moved,
// its description or note changed. Nothing is sent while no assistive technology
// listens.
void tellSpinTextChanged(TSpinEdit &spin, const QString &before)
{
    // Reading the value costs a pass over the text: none while nobody listens.
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent text(&spin, 0, before, spin.text());
    QAccessible::updateAccessibility(&text);
    QAccessibleValueChangeEvent value(&spin, spin.Value());
    QAccessible::updateAccessibility(&value);
}

void tellSpinCursorMoved(TSpinEdit &spin, int position)
{
    QAccessibleTextCursorEvent moved(&spin, position);
    QAccessible::updateAccessibility(&moved);
}

void tellSpinDescriptionChanged(TSpinEdit &spin)
{
    QAccessibleEvent described(&spin, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

// Whether typing this text is let through: ASCII digits, signs, the decimal separator and
// control characters (Enter is handled before, as a key).
bool typingAccepted(QStringView typed, QStringView decimalSeparator)
{
    if (!decimalSeparator.isEmpty() && typed == decimalSeparator)
        return true;
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        const bool accepted = (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' ||
                              (decimalSeparator.size() == 1 && c == decimalSeparator.front()) ||
                              u < 0x20;
        if (!accepted)
            return false;
    }
    return true;
}

// The keys the spin edit answers itself whatever is held with them: its steps.
bool isStepKey(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

bool isKeyEvent(const QEvent &event)
{
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease ||
           event.type() == QEvent::ShortcutOverride;
}

bool onlyControlCharacters(QStringView typed)
{
    return std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x20; });
}

// value + delta in 64 bits, to be wrapped or clamped to 32 without signed overflow.
std::int64_t wideSum(int value, std::int64_t delta)
{
    return static_cast<std::int64_t>(value) + delta;
}

int wrapped(std::int64_t sum)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(sum));
}

// The first part made: assistive technology meets the line edit, and so the spin edit,
// through the toolkit's interfaces from the start.
QLineEdit *makeLineEdit(QWidget *spin)
{
    installToolkitAccessibility();
    return new QLineEdit(spin);
}

} // namespace

TSpinEdit::TSpinEdit(QWidget *parent)
    : QWidget(parent), m_edit(makeLineEdit(this)),
      m_up(new SpinArrowButton(SpinArrowButton::Direction::Up, this)),
      m_down(new SpinArrowButton(SpinArrowButton::Direction::Down, this)),
      m_beep([] { QApplication::beep(); })
{
    m_edit->setText(QStringLiteral("0"));
    // A paste that would make the text too long is refused whole, never cut at the line
    // edit's own maximum length, which would keep part of it.
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    new TextLengthLimit(m_edit, kMaxTextLength, [this] { m_beep(); });
    // Composed input would slip past the key filter; every character comes as a key instead.
    m_edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_edit->setTextMargins(0, 0, arrowColumnWidth, 0);
    m_edit->installEventFilter(this);
    // The spin edit holds the focus, as one control; a click into the line edit gives it.
    setFocusPolicy(m_edit->focusPolicy());
    m_edit->setFocusProxy(this);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    m_up->setAccessibleName(QStringLiteral("Step up"));
    m_up->setAccessibleDescription(QStringLiteral("Raises the value by one step."));
    m_down->setAccessibleName(QStringLiteral("Step down"));
    m_down->setAccessibleDescription(QStringLiteral("Lowers the value by one step."));

    // textEdited comes from the user's edits only, never from setText. Assistive technology
    // hears of the new value before any handler runs, so a screen reader speaks it before
    // whatever the handler makes it say.
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        tellTextShown();
        emit OnChange(this);
    });
    connect(m_edit, &QLineEdit::textChanged, this, &TSpinEdit::tellTextShown);
    // A caret is news only where the focus is.
    connect(m_edit, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        if (!m_takingFocus && hasFocus())
            tellSpinCursorMoved(*this, position);
    });
    connect(m_up, &SpinArrowButton::pressed, this,
            [this] { m_edit->setFocus(Qt::MouseFocusReason); });
    connect(m_down, &SpinArrowButton::pressed, this,
            [this] { m_edit->setFocus(Qt::MouseFocusReason); });
    connect(m_up, &SpinArrowButton::Step, this, &TSpinEdit::stepUp);
    connect(m_down, &SpinArrowButton::Step, this, &TSpinEdit::stepDown);
    m_up->raise();
    m_down->raise();
    m_toldText = m_edit->text();
    resize(sizeHint());
    layoutChildren();
}

int TSpinEdit::Value() const
{
    return readSpinValue(m_edit->text(), m_minValue);
}

void TSpinEdit::setValue(int value)
{
    const int shown = clamped(value);
    if (parseSpinText(m_edit->text()) == shown)
        return;
    m_edit->setText(QString::number(shown));
}

void TSpinEdit::changeValue(int value)
{
    const QString before = m_edit->text();
    setValue(value);
    if (m_edit->text() != before)
        emit OnChange(this);
}

QString TSpinEdit::text() const
{
    return m_edit->text();
}

void TSpinEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

void TSpinEdit::stepUp()
{
    step(+1);
}

void TSpinEdit::stepDown()
{
    step(-1);
}

void TSpinEdit::setBeep(std::function<void()> beep)
{
    m_beep = std::move(beep);
}

void TSpinEdit::setAccessibleNote(const QString &note)
{
    if (note == m_accessibleNote)
        return;
    m_accessibleNote = note;
    tellSpinDescriptionChanged(*this);
}

QSize TSpinEdit::sizeHint() const
{
    return {81, 22};
}

QSize TSpinEdit::minimumSizeHint() const
{
    return {arrowColumnWidth + 16, 16};
}

bool TSpinEdit::event(QEvent *event)
{
    // The line edit's own keys (copy, undo, Home ...) win over the window's shortcuts, as
    // they would were it the focus, and so do the steps. A step is answered here: the line
    // edit would look the key up among every standard key of the platform first.
    if (event->type() == QEvent::ShortcutOverride) {
        if (isStepKey(*static_cast<QKeyEvent *>(event)))
            event->accept();
        else
            forwardToEdit(event);
        return true;
    }
    return QWidget::event(event);
}

bool TSpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A key sent to the line edit itself (by whoever holds lineEdit()) goes the way the
    // window system's keys go: through the spin edit, which judges it first.
    if (watched == m_edit && isKeyEvent(*event)) {
        QCoreApplication::sendEvent(this, event);
        // Handled or passed on to the spin edit's parents already: not again from here.
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSpinEdit::keyPressEvent(QKeyEvent *event)
{
    if (filterKey(event))
        return;
    forwardToEdit(event);
}

void TSpinEdit::keyReleaseEvent(QKeyEvent *event)
{
    // The line edit never had the press of a step: its release would only restart the
    // caret's blink, a second repaint of the text each step. It goes on to the parents, as
    // the line edit would have let it.
    if (isStepKey(*event)) {
        event->ignore();
        return;
    }
    forwardToEdit(event);
}

void TSpinEdit::focusInEvent(QFocusEvent *event)
{
    // What changed while it had no focus is told before it is focused.
    InputRest::of(this).tellNow(this);
    // The line edit selects its text as it takes the focus, before assistive technology
    // hears of the focus: a caret moved then would have a screen reader take the spin edit
    // for focused without announcing it.
    m_takingFocus = true;
    forwardToEdit(event);
    m_takingFocus = false;
}

void TSpinEdit::focusOutEvent(QFocusEvent *event)
{
    // A context menu or another application taking focus is not leaving the control.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        rewriteOutOfBounds();
    forwardToEdit(event);
}

void TSpinEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void TSpinEdit::wheelEvent(QWheelEvent *event)
{
    // Accepted first: the window behind has nothing to scroll, and a step may throw.
    event->accept();
    // One step per notch, each with its own OnChange, as the Up and Down keys give.
    const int notches = m_wheel.take(event->angleDelta().y());
    // A screen reader speaks the value of the focus only: a spin edit turned without it
    // says its name and its value once the wheel rests, before what its handlers announce.
    if (notches != 0 && !hasFocus()) {
        // Its value is told first, as when the focus would speak it.
        tellAtRest();
        announcer().sayAtRest([this] { return text(); });
    }
    const int direction = notches > 0 ? +1 : -1;
    for (int i = 0; i < std::abs(notches); ++i)
        step(direction);
}

bool TSpinEdit::filterKey(QKeyEvent *key)
{
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        step(key->key() == Qt::Key_Up ? +1 : -1);
        return true;
    }
    // Ten steps at once, as one change.
    if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
        step(key->key() == Qt::Key_PageUp ? +kPageSteps : -kPageSteps);
        return true;
    }
    if (isEnterKey(*key)) {
        m_beep();
        return true;
    }
    // Ctrl alone or with Shift makes a command (copy, paste, undo ...), which the line edit
    // never types. Any other chord (Super or Meta included, even with Ctrl) can type its
    // text there, so it is judged as typing below.
    const Qt::KeyboardModifiers chord =
        key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (chord == Qt::ControlModifier)
        return false;
    // Keys without a character (arrows, Home, Delete ...) edit or move; they are not typing.
    if (key->text().isEmpty() || key->key() == Qt::Key_Delete)
        return false;
    // Alt with a printable key is a menu chord, never typing; the window has no menu for it.
    const bool accepted = key->modifiers() & Qt::AltModifier
                              ? onlyControlCharacters(key->text())
                              : typingAccepted(key->text(), QLocale().decimalPoint());
    if (accepted)
        return false;
    m_beep();
    return true;
}

void TSpinEdit::forwardToEdit(QEvent *event)
{
    // Straight to the line edit's handlers: through the application it would pass this
    // spin edit's filter and, when ignored, reach the spin edit again as the line edit's
    // parent. An ignored event stays ignored and goes on to the spin edit's own parents.
    static_cast<QObject *>(m_edit)->event(event);
}

void TSpinEdit::tellTextShown()
{
    // A screen reader follows the focused control's every change; the others' changes in a
    // burst (a gesture writing several at once, each step) would only flood it, and are
    // told once, at its end.
    if (hasFocus())
        tellUntold();
    else if (m_edit->text() != m_toldText)
        tellAtRest();
}

void TSpinEdit::tellAtRest()
{
    InputRest::of(this).atRest(this, [this] { tellUntold(); });
}

void TSpinEdit::tellUntold()
{
    if (m_edit->text() == m_toldText)
        return;
    const QString before = std::exchange(m_toldText, m_edit->text());
    tellSpinTextChanged(*this, before);
}

Announcer &TSpinEdit::announcer()
{
    if (!m_announcer)
        m_announcer = new Announcer(this); // owned by the spin edit
    return *m_announcer;
}

void TSpinEdit::step(int steps)
{
    const std::int64_t sum = wideSum(Value(), steps * static_cast<std::int64_t>(m_increment));
    int next = 0;
    if (m_minValue == m_maxValue)
        next = wrapped(sum);
    else
        next = static_cast<int>(std::clamp<std::int64_t>(sum, std::min(m_minValue, m_maxValue),
                                                         std::max(m_minValue, m_maxValue)));
    const QString text = QString::number(next);
    if (text == m_edit->text())
        return;
    m_edit->setText(text);
    emit OnChange(this);
}

int TSpinEdit::clamped(int value) const
{
    if (m_minValue == m_maxValue)
        return value;
    return std::clamp(value, std::min(m_minValue, m_maxValue), std::max(m_minValue, m_maxValue));
}

void TSpinEdit::rewriteOutOfBounds()
{
    const auto shown = parseSpinText(m_edit->text());
    if (shown && clamped(*shown) != *shown)
        m_edit->setText(QString::number(clamped(*shown)));
}

void TSpinEdit::layoutChildren()
{
    m_edit->setGeometry(rect());
    const int frame = m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_edit);
    const int inner = qMax(0, height() - 2 * frame);
    const int upHeight = inner / 2;
    const int x = qMax(0, width() - frame - arrowColumnWidth);
    m_up->setGeometry(x, frame, arrowColumnWidth, upHeight);
    m_down->setGeometry(x, frame + upHeight, arrowColumnWidth, inner - upHeight);
}
