// Two tests of a program with windows that run in one process, in order: a key the first
// leaves held (as the test library leaves Ctrl after a click with it) the second must not
// find held. Run whole by RunWhole_test; not a test program of its own.
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

bool g_firstRan = false;

TEST(QtProbe, First)
{
    g_firstRan = true;
    QWidget widget;
    QTest::keyClick(&widget, Qt::Key_A, Qt::ControlModifier);
    // The click leaves Ctrl held: the second test shows it let go, not never held.
    EXPECT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::ControlModifier);
}

TEST(QtProbe, Second)
{
    ASSERT_TRUE(g_firstRan) << "the first test did not run before";
    EXPECT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier);
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
}

}
