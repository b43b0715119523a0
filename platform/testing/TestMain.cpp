// Test main of the programs without windows.
#include <gtest/gtest.h>

#include <clocale>

#include "testing/TestEnvironment.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    testsupport::InitTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
