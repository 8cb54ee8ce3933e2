/*
 * Checks that getEnv returns a variable's value, and an empty string once it is unset.
 */
#include "core/env.hpp"

#include <gtest/gtest.h>
#include <cstdlib>

TEST(Env, ReadsSetAndUnsetVariables)
{
    ::setenv("ZENTTW_ENV_PROBE", "abc", 1);
    EXPECT_EQ(getEnv("ZENTTW_ENV_PROBE"), "abc");
    ::unsetenv("ZENTTW_ENV_PROBE");
    EXPECT_EQ(getEnv("ZENTTW_ENV_PROBE"), "");
}
