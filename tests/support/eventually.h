// Waits for an outcome that arrives through the event loop (a worker, a timer,
// a window getting focus), failing the test when it has not arrived by the
// deadline. Qt's QTRY_ macros report to QTest's own log, which GoogleTest
// never reads, so a test using them passes whatever happens.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

namespace qm::test {

inline constexpr int kEventuallyTimeoutMs = 20000;

}

#define ASSERT_EVENTUALLY_WITH_TIMEOUT(condition, timeoutMs) \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, (timeoutMs))) << "never became true: " #condition

#define ASSERT_EVENTUALLY(condition) ASSERT_EVENTUALLY_WITH_TIMEOUT(condition, ::qm::test::kEventuallyTimeoutMs)

// Waits until the two are equal, then compares them so a failure prints both.
#define ASSERT_EVENTUALLY_EQ(actual, expected)                                                        \
    do {                                                                                              \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, ::qm::test::kEventuallyTimeoutMs); \
        ASSERT_EQ(actual, expected);                                                                  \
    } while (false)
