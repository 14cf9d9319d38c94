// Runs a test body on a thread with a stack as large as the program's, for
// cases that recurse once per nesting level of a pathological file.
#pragma once

#include <functional>

namespace test {

void runOnLargeStack(const std::function<void()>& body);

}  // namespace test
