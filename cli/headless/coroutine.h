// A stackful coroutine on the caller's thread: resume() runs the body on its
// own stack until it calls yield() or returns; yield() hands control back.
// Switching saves and restores registers in user space (x86-64), so a hand
// over costs a few nanoseconds and never involves the kernel.
#pragma once
#include <cstddef>

#if !defined(__x86_64__)
#include <ucontext.h>
#endif

namespace vx {

class Coroutine {
public:
    using Body = void (*)(void* arg);
    Coroutine(Body body, void* arg, size_t stack_size);
    ~Coroutine();
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    void resume();  // caller side; nothing once the body has returned
    void yield();   // body side
    bool done() const { return done_; }

private:
    static void entry(Coroutine* self);
    void switch_to(bool into_body, bool leaving_for_good = false);

    Body body_;
    void* arg_;
    void* mapping_ = nullptr;  // the stack with a guard page at its low end
    size_t mapping_size_ = 0;
    char* stack_low_ = nullptr;
    size_t stack_size_ = 0;
    bool done_ = false;
#if defined(__x86_64__)
    void* caller_sp_ = nullptr;
    void* body_sp_ = nullptr;
#else
    ucontext_t caller_context_{};
    ucontext_t body_context_{};
#endif
    // AddressSanitizer's bookkeeping of each side while the other runs.
    void* caller_fake_stack_ = nullptr;
    void* body_fake_stack_ = nullptr;
    const void* caller_stack_low_ = nullptr;
    size_t caller_stack_size_ = 0;
};

}  // namespace vx
