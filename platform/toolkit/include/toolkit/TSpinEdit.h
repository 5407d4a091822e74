#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <toolkit/WheelNotches.h>

class Announcer;
class QLineEdit;
class SpinArrowButton;

// A one-line numeric edit with up and down arrow buttons at its right edge.
//
// Value is read from the text at every call (see SpinText.h); text that does not read gives
// MinValue. Equal MinValue and MaxValue mean no bounds: nothing is clamped and leaving the
// control never rewrites its text. With differing bounds, a step or a set Value is clamped
// into them, and leaving the control rewrites a readable value outside them as the nearest
// bound; unreadable text is left as it is.
//
// OnChange is raised once for each edit of the text by the user (accepted keystroke,
// Backspace, Delete, cut, paste, drop, undo, redo), once for each step that changes the
// text and once for each changeValue that does; never when the text is set from code
// (setValue, setText), and never on leaving.
//
// Typing accepts ASCII digits, "+", "-", the locale's decimal separator and control
// characters other than Enter; any other typed character, and Enter, is refused with the
// system beep, whatever is held with it (Shift, Alt, Super, Meta) except Ctrl alone or with
// Shift, which makes the line edit's own commands (copy, paste, undo ...). Pasted or
// dropped text is not filtered, but no edit may make the text longer than kMaxTextLength
// characters: one that would (a paste, a drop, a key, an edit by assistive technology) is
// refused whole with the system beep, and the text stays as it was. Up and Down (each
// keyboard repeat included), the arrow buttons and each notch of the mouse wheel over the
// control step by Increment, wrapping at the 32-bit ends; Page Up and Page Down step by
// kPageSteps increments at once, as one change.
//
// The spin edit itself takes the keyboard focus and hands what it receives to its line
// edit, so assistive technology meets one object: a spin button with the value and the
// text, named and described as the control is, which tells of every change of either:
// at once while it has the focus, otherwise once, when the hand rests (InputRest). Turned
// by the wheel without the focus, it says its name and new value then. Its two arrow
// buttons are its parts ("Step up", "Step down"); the line edit is none.
class TSpinEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(int Increment READ Increment WRITE setIncrement)

public:
    // The longest text the user can give a spin edit: Qt's own default for a line edit, far
    // beyond any number with its leading spaces and zeros, and short enough that holding,
    // showing and editing it never keeps the window busy.
    static constexpr int kMaxTextLength = 32767;
    // How many increments Page Up and Page Down step, as the toolkit's own spin box does.
    static constexpr int kPageSteps = 10;

    explicit TSpinEdit(QWidget *parent = nullptr);

    int MinValue() const { return m_minValue; }
    void setMinValue(int minValue) { m_minValue = minValue; }
    int MaxValue() const { return m_maxValue; }
    void setMaxValue(int maxValue) { m_maxValue = maxValue; }
    int Increment() const { return m_increment; }
    void setIncrement(int increment) { m_increment = increment; }

    // The number the text shows now, or MinValue; never changes the text.
    int Value() const;
    // Shows value (clamped when the bounds differ) in plain decimal. Raises no OnChange and
    // leaves the text alone when it already reads as that value.
    void setValue(int value);
    // The same, as an edit of the user's: raises OnChange once when the text changes. For
    // what the user changes through another control (a gesture on a view).
    void changeValue(int value);

    QString text() const;
    // Replaces the text as it stands, unfiltered and at any length; raises no OnChange.
    void setText(const QString &text);

    // One step up (+Increment) or down (-Increment) from the current value, as the arrow
    // keys and buttons do: raises OnChange when the text changes.
    void stepUp();
    void stepDown();

    // The system beep by default; a test replaces it to see refusals.
    void setBeep(std::function<void()> beep);

    // What assistive technology reads after the accessible description, such as why the
    // value has no effect now; empty by default. Tells assistive technology when it changes.
    QString accessibleNote() const { return m_accessibleNote; }
    void setAccessibleNote(const QString &note);

    QLineEdit *lineEdit() const { return m_edit; }
    SpinArrowButton *upButton() const { return m_up; }
    SpinArrowButton *downButton() const { return m_down; }
    // What it says to assistive technology of itself; null until it first has said anything.
    Announcer *announcerIfAny() const { return m_announcer; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void OnChange(QObject *Sender);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool filterKey(QKeyEvent *key);
    void forwardToEdit(QEvent *event);
    void tellTextShown();
    void tellUntold();
    void tellAtRest();
    Announcer &announcer();
    // Steps increments up (> 0) or down.
    void step(int steps);
    int clamped(int value) const;
    void rewriteOutOfBounds();
    void layoutChildren();

    QLineEdit *m_edit;
    SpinArrowButton *m_up;
    SpinArrowButton *m_down;
    // Made when it first has something to say.
    Announcer *m_announcer = nullptr;
    std::function<void()> m_beep;
    QString m_accessibleNote;
    // The text assistive technology was last told of.
    QString m_toldText;
    bool m_takingFocus = false;
    int m_minValue = 0;
    int m_maxValue = 0;
    int m_increment = 1;
    WheelNotches m_wheel;
};
