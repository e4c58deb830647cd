/*
 * Checks the handover of a string buffer that is allocated ahead of time on the global thread
 * pool. prepare starts the work and take gives the result away, or a null string if there is
 * nothing fitting to give. The tests wait for the pool between the two, so that the outcome does
 * not depend on timing.
 */
#include "platform/prepared_string_buffer.h"

#include <QThreadPool>

#include <gtest/gtest.h>

namespace qm {

namespace {

// The buffer once its worker is done.
PreparedStringBuffer readyBuffer(qsizetype capacity)
{
    PreparedStringBuffer buffer;
    buffer.prepare(capacity);
    QThreadPool::globalInstance()->waitForDone();
    return buffer;
}

}

TEST(PreparedStringBufferTest, HandsOverAReadyBufferOnceAndOnlyWhenItIsLargeEnough)
{
    PreparedStringBuffer none;
    EXPECT_TRUE(none.take(1).isNull()) << "nothing prepared";

    PreparedStringBuffer buffer = readyBuffer(1000);
    // The string comes with the size asked for, 600, but keeps the capacity of 1000 that was
    // prepared.
    QString taken = buffer.take(600);
    ASSERT_FALSE(taken.isNull());
    EXPECT_EQ(taken.size(), 600);
    EXPECT_GE(taken.capacity(), 1000);
    EXPECT_TRUE(taken.isDetached()) << "filling it must not copy it";
    EXPECT_TRUE(buffer.take(600).isNull()) << "handed over once";

    PreparedStringBuffer small = readyBuffer(100);
    // One character more than the 100 prepared is enough for a refusal.
    EXPECT_TRUE(small.take(101).isNull()) << "too small";
    small.prepare(200);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(small.take(150).size(), 150) << "a new one is made after a too small one";

    PreparedStringBuffer dropped = readyBuffer(100);
    dropped.reset();
    EXPECT_TRUE(dropped.take(10).isNull());
}

}
