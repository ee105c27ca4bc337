// A test of many slow rows is run as several ctest entries (KS_SLICED_TESTS in
// tests/CMakeLists.txt), each started with KS_TEST_SLICE=<k>/<n>; its data
// functions add only the rows this entry runs.
#pragma once

namespace KSTest {
// Whether the row numbered `index` (from 0) of a data function runs here: the
// rows whose index is k - 1 modulo n, so that every row runs in exactly one
// entry, rows added later too. Without KS_TEST_SLICE every row runs.
bool inSlice(int index);
} // namespace KSTest
