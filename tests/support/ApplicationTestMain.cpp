#include <gtest/gtest.h>
#include <toolkit/TApplication.h>

// The program's own application object is the one application object of the run.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
