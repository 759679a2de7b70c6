#include "testing/process.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // The launcher's programs are orphaned on purpose; adopting them lets every test
    // find and kill all it caused, hung openers included.
    support::becomeSubreaper();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
