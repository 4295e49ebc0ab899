#pragma once
// Names the instances of a parameterised test after their case's `name` member, so a failure
// reads "Suite/Test/NoAnswers" rather than "Suite/Test/0":
//     INSTANTIATE_TEST_SUITE_P(Cases, SomeTest, ::testing::ValuesIn(kCases), CaseName{});

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};
