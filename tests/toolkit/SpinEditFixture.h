#pragma once

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <toolkit/TSpinEdit.h>
#include <vector>

// A shown spin edit that records each OnChange (with the value read at that moment) and
// each refusal beep.
class SpinEditFixture : public ::testing::Test
{
protected:
    SpinEditFixture()
    {
        m_window.resize(200, 100);
        m_spin = new TSpinEdit(&m_window);
        m_spin->setObjectName("spin");
        m_spin->move(10, 10);
        QObject::connect(m_spin, &TSpinEdit::OnChange, [this](QObject *sender) {
            senders.push_back(sender);
            values.push_back(m_spin->Value());
        });
        m_spin->setBeep([this] { ++beeps; });
        m_window.show();
    }

    TSpinEdit &spin() { return *m_spin; }
    QLineEdit &edit() { return *m_spin->lineEdit(); }
    int changes() const { return int(values.size()); }

    QWidget m_window;
    TSpinEdit *m_spin; // owned by m_window
    std::vector<QObject *> senders;
    std::vector<int> values;
    int beeps = 0;
};
