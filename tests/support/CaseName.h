#pragma once

// What every table of cases needs from its rows: a test name and a printed
// value, both the row's `name`. A table's file says `using rows::PrintTo;` in
// its own namespace, so GoogleTest finds the printer for its rows there.

#include <gtest/gtest.h>
#include <ostream>
#include <string>

// Names each instance of a table-driven test after its row's `name`.
struct CaseName
{
    template <class Row> std::string operator()(const ::testing::TestParamInfo<Row> &row) const
    {
        return row.param.name;
    }
};

namespace rows {

// Prints a row as its name, so a failure says which row it was.
template <class Row>
requires requires(const Row &row, std::ostream &os)
{
    os << row.name;
}
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.name;
}

} // namespace rows
