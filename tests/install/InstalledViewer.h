#pragma once

// An installed program on the X server, started as a user might start it: from
// the build tree's binary directory, with the loader's search path pointing
// there too. Both hold a libd3drm.so the program must not use: it loads its
// library from its own prefix only. Its standard error is kept for the test.

#include "ChildProgram.h"
#include "XSession.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

class InstalledViewer
{
public:
    // Pictures go to artifacts as <name>-<picture>.png. dataDirectories, when not empty, is
    // the system's data folders as XDG_DATA_DIRS names them (where its icon folders are).
    InstalledViewer(XSession &x, const QString &path, const QString &artifacts, const QString &name,
                    const QString &dataDirectories = {});

    // Started, and its main window mapped.
    ::testing::AssertionResult appeared();
    long pid() const { return m_program.pid(); }
    // What it has written to standard error so far.
    QString standardError() { return m_program.standardError(); }

    QRgb viewPixel(QPoint p);
    // The main window carries the program's icon at the sizes window managers use most
    // (_NET_WM_ICON), which it finds under its own prefix, and each size once.
    ::testing::AssertionResult showsItsIcon();
    // The view's picture, kept as an artifact.
    QImage saveView(const char *picture);

    // The window paints and its view initialises (turns from the button face
    // to black), and "Render + Flip" then shows the lit box from the camera's
    // start position.
    ::testing::AssertionResult drawsTheBox();

private:
    XSession &m_x;
    QString m_artifacts;
    QString m_name;
    ChildProgram m_program;
    std::optional<unsigned long> m_window;
    QPoint m_origin;
};
