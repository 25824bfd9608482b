#include "platform/script/script_stack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <exception>
#include <memory>
#include <new>
#include <vector>

// GCC names AddressSanitizer with a macro, clang only through __has_feature: without the fiber
// annotations, an exception thrown on a script stack is reported as a stack overflow.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIRN_ANNOTATE_FIBERS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(KIRN_ANNOTATE_FIBERS)
#define KIRN_ANNOTATE_FIBERS 1
#endif
#ifdef KIRN_ANNOTATE_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif

namespace kirn::script {

namespace {

constexpr size_t kGuardBytes = 64 * 1024; // below each segment: an overrun faults instead of corrupting
constexpr size_t kKeptBytes = 256 * 1024; // the top of the first segment, which every call uses

// Address space only: pages are taken when a deep script first touches them.
class StackSegment {
public:
    StackSegment()
    {
        void *memory = mmap(nullptr, kGuardBytes + kStackSegmentBytes, PROT_READ | PROT_WRITE,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        m_memory = static_cast<char *>(memory);
        mprotect(m_memory, kGuardBytes, PROT_NONE);
    }
    ~StackSegment() { munmap(m_memory, kGuardBytes + kStackSegmentBytes); }
    StackSegment(const StackSegment &) = delete;
    StackSegment &operator=(const StackSegment &) = delete;

    char *low() const { return m_memory + kGuardBytes; }
    char *high() const { return low() + kStackSegmentBytes; }

    // Gives the pages from the bottom up to `end` back.
    void release(char *end) const
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        end -= size_t(end - low()) % page;
        if (end > low())
            madvise(low(), size_t(end - low()), MADV_DONTNEED);
    }

private:
    char *m_memory = nullptr;
};

struct Switch {
    ucontext_t caller;
    ucontext_t callee;
    void (*work)(void *);
    void *context;
    std::exception_ptr error;
    void *fakeStack = nullptr;
    const void *callerBottom = nullptr;
    size_t callerSize = 0;
};

thread_local std::vector<std::unique_ptr<StackSegment>> t_segments;
thread_local size_t t_inUse = 0; // segments this thread runs on now
thread_local size_t t_touched = 0; // segments used since the last release
thread_local Switch *t_switch = nullptr; // of the innermost segment

void entry()
{
    Switch &s = *t_switch;
#ifdef KIRN_ANNOTATE_FIBERS
    __sanitizer_finish_switch_fiber(nullptr, &s.callerBottom, &s.callerSize);
#endif
    try {
        s.work(s.context);
    } catch (...) {
        // Exceptions cannot unwind across the switch; they are thrown again on the caller's stack.
        s.error = std::current_exception();
    }
#ifdef KIRN_ANNOTATE_FIBERS
    __sanitizer_start_switch_fiber(nullptr, s.callerBottom, s.callerSize);
#endif
    // Returning resumes the caller through uc_link.
}

const char *threadStackLow()
{
    pthread_attr_t attributes;
    void *address = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return nullptr;
    pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);
    return static_cast<const char *>(address);
}

} // namespace

void runOnNewStackSegment(void (*work)(void *context), void *context)
{
    if (t_segments.size() == t_inUse)
        t_segments.push_back(std::make_unique<StackSegment>());
    const StackSegment &segment = *t_segments[t_inUse];
    Switch s;
    s.work = work;
    s.context = context;
    getcontext(&s.callee);
    s.callee.uc_stack.ss_sp = segment.low();
    s.callee.uc_stack.ss_size = kStackSegmentBytes;
    s.callee.uc_link = &s.caller;
    makecontext(&s.callee, entry, 0);
    Switch *const outer = t_switch;
    t_switch = &s;
    ++t_inUse;
    if (t_inUse > t_touched)
        t_touched = t_inUse;
#ifdef KIRN_ANNOTATE_FIBERS
    __sanitizer_start_switch_fiber(&s.fakeStack, segment.low(), kStackSegmentBytes);
#endif
    swapcontext(&s.caller, &s.callee);
#ifdef KIRN_ANNOTATE_FIBERS
    __sanitizer_finish_switch_fiber(s.fakeStack, nullptr, nullptr);
#endif
    --t_inUse;
    t_switch = outer;
    if (s.error)
        std::rethrow_exception(s.error);
}

bool onScriptStack()
{
    return t_inUse > 0;
}

const char *stackFloor(size_t margin)
{
    const char *low = t_inUse > 0 ? t_segments[t_inUse - 1]->low() : threadStackLow();
    return low ? low + margin : nullptr;
}

void releaseScriptStack()
{
    if (t_inUse > 0 || t_touched <= 1) {
        if (t_inUse == 0)
            t_touched = 0;
        return;
    }
    const StackSegment &first = *t_segments.front();
    first.release(first.high() - kKeptBytes);
    for (size_t i = 1; i < t_touched; ++i)
        t_segments[i]->release(t_segments[i]->high());
    t_touched = 0;
}

} // namespace kirn::script
