#pragma once

#include <gtest/gtest.h>
#include <string>

// Names each instance of a table-driven test after its row's `name`.
struct CaseName
{
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row> &row) const
    {
        return row.param.name;
    }
};
