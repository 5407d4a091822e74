#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <ostream>

// Lets GoogleTest show Qt values as text in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QRect &r, std::ostream *out)
{
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

inline void PrintTo(const QSize &s, std::ostream *out)
{
    *out << "QSize(" << s.width() << " x " << s.height() << ")";
}
