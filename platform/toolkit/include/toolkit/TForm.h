#pragma once

#include <QRect>
#include <QWidget>
#include <functional>

// A top-level window placed by its OUTER geometry: Left and Top are where its frame's
// top-left corner goes on the screen, Width and Height the size with the window manager's
// frame included, so the client area is what the frame leaves inside (with no window
// manager, the whole size). Its background is clBtnFace; its icon text (what a task bar
// shows) is the application's title. It adds no layout: children stay
// where they are put when the window is resized.
//
// FontName and FontHeight set the font its children inherit: a negative height is the
// character height in pixels, a positive one the cell height, here taken as the same; the
// system substitutes a family it has for one it lacks.
//
// The outer size can only be met once the window manager has framed the window; until then
// the client area takes the whole size, and it is corrected once, when the frame is first
// known. Later resizing is the user's, who can make the window larger but never smaller
// than its stored outer size, so no control is ever hidden. Assistive technology sees it
// as a frame (a window), not as a plain panel.
//
// The platform's standard Close key (Ctrl+W on Linux desktops) closes it, and its Quit
// key (Ctrl+Q) closes every window of the application; Escape does neither.
//
// Under X11 the window's pixels reach the server through memory the two share, and Qt
// waits, before it paints again where it last put pixels, for the server to be done
// reading them: a round trip at the start of the next paint, on the way from a key to its
// picture. Once a paint has been put on the screen and the event loop has nothing else to
// hand on, the window has that wait made then, so the next paint starts at once. Nothing
// it shows changes.
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Left READ outerLeft WRITE setLeft)
    Q_PROPERTY(int Top READ outerTop WRITE setTop)
    Q_PROPERTY(int Width READ outerWidth WRITE setWidth)
    Q_PROPERTY(int Height READ outerHeight WRITE setHeight)
    Q_PROPERTY(QString FontName READ fontName WRITE setFontName)
    Q_PROPERTY(int FontHeight READ fontHeight WRITE setFontHeight)

public:
    explicit TForm(QWidget *parent = nullptr);

    // The outer geometry as stored (what was asked for, not what the window has now).
    QRect outerGeometry() const { return m_outer; }
    void setOuterGeometry(const QRect &outer);

    int outerLeft() const { return m_outer.left(); }
    int outerTop() const { return m_outer.top(); }
    int outerWidth() const { return m_outer.width(); }
    int outerHeight() const { return m_outer.height(); }
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);

    QString fontName() const { return font().family(); }
    void setFontName(const QString &family);
    int fontHeight() const { return m_fontHeight; }
    void setFontHeight(int height);

    // Runs run once, right after this window's first paint has been handled (the rest of
    // the window's showing goes on as before): for what need not hold the window back from
    // the screen, such as starting to find its icon.
    void setOnFirstPaint(std::function<void()> run);

protected:
    bool event(QEvent *event) override;

private:
    void applyOuterGeometry();
    void queueSharedPixelsSettle();
    void settleSharedPixels();

    QRect m_outer;
    int m_fontHeight = 0;
    // True until the window has been fitted inside a frame it knows the size of.
    bool m_frameFitPending = true;
    // Until the first paint: what runs then.
    std::function<void()> m_onFirstPaint;
    bool m_settleQueued = false;
};
