// Script calls run on a stack of their own, so that a plain recursive script goes ten thousand calls
// deep in any build while the evaluator's stack guard still ends runaway recursion with a reported
// error. The stack belongs to the thread and comes in segments: the outermost script call starts on
// the first, and a call that finds its segment nearly used up continues on the next. Segments stay
// small enough for the address sanitizer to clean up after an exception thrown at their bottom.
#pragma once

#include <cstddef>
#include <type_traits>

namespace kirn::script {

constexpr size_t kStackSegmentBytes = size_t(16) * 1024 * 1024;

// Runs work(context) on the next free segment of this thread's script stack; exceptions pass through.
void runOnNewStackSegment(void (*work)(void *context), void *context);

template <typename Function> void runOnNewStackSegment(Function &&function)
{
    using Callable = std::remove_reference_t<Function>;
    runOnNewStackSegment([](void *context) { (*static_cast<Callable *>(context))(); }, &function);
}

// Whether this thread runs on its script stack now.
bool onScriptStack();

// The lowest address the running code may reach on the stack (segment) it runs on and still leave
// `margin` bytes for the routines it calls; null when unknown.
const char *stackFloor(size_t margin);

// After a run that went beyond the first segment, gives the pages of the script stack back to the
// system but for the top of the first segment; a shallower run keeps what it touched.
void releaseScriptStack();

} // namespace kirn::script
