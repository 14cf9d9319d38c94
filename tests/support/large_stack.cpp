/*
 * Runs a callable to its end on a new thread with a 1 GiB stack, blocking the caller meanwhile.
 */
#include "support/large_stack.h"

#include <gtest/gtest.h>
#include <pthread.h>

namespace test {

static void* runBody(void* body)
{
    (*static_cast<const std::function<void()>*>(body))();
    return nullptr;
}

void runOnLargeStack(const std::function<void()>& body)
{
    const size_t stackSize = size_t(1) << 30;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread;
    // Only body's address is passed, so the join below must finish before the caller's function
    // object can go.
    int failed = pthread_create(&thread, &attributes, runBody, const_cast<std::function<void()>*>(&body));
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(failed, 0) << "no thread with a large stack";
    pthread_join(thread, nullptr);
}

}  // namespace test
