#include "headless/coroutine.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define VX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_ASAN 1
#endif
#endif
#ifdef VX_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

#if defined(__x86_64__)
// vx_switch_stack(save, load): pushes the callee-saved registers and the
// floating-point control words, stores the stack pointer at *save, loads
// load and pops the same from there. vx_coroutine_start is where a new stack
// first "returns" to: it calls r13(r12) and must never come back.
extern "C" void vx_switch_stack(void** save, void* load);
extern "C" void vx_coroutine_start();
asm(R"(
    .text
    .globl vx_switch_stack
    .type vx_switch_stack, @function
vx_switch_stack:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $16, %rsp
    stmxcsr 8(%rsp)
    fnstcw 12(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr 8(%rsp)
    fldcw 12(%rsp)
    addq $16, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size vx_switch_stack, .-vx_switch_stack

    .globl vx_coroutine_start
    .type vx_coroutine_start, @function
vx_coroutine_start:
    .cfi_startproc
    .cfi_undefined rip
    movq %r12, %rdi
    callq *%r13
    ud2
    .cfi_endproc
    .size vx_coroutine_start, .-vx_coroutine_start
)");
#endif

namespace vx {

Coroutine::Coroutine(Body body, void* arg, size_t stack_size) : body_(body), arg_(arg) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    stack_size_ = (stack_size + page - 1) / page * page;
    mapping_size_ = stack_size_ + page;
    mapping_ = mmap(nullptr, mapping_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping_ == MAP_FAILED) {
        std::perror("coroutine stack");
        std::abort();
    }
    mprotect(mapping_, page, PROT_NONE);  // an overflow faults instead of corrupting
    stack_low_ = static_cast<char*>(mapping_) + page;
#if defined(__x86_64__)
    // The frame vx_switch_stack pops: control words, r15, r14, r13, r12, rbx,
    // rbp, return address; the stack is 16-byte aligned after the return.
    auto* top = reinterpret_cast<uint64_t*>(stack_low_ + stack_size_);
    uint64_t* sp = top - 9;
    std::memset(sp, 0, 9 * sizeof(uint64_t));
    const uint32_t mxcsr = 0x1F80;  // defaults: all exceptions masked, round to nearest
    const uint16_t fpucw = 0x037F;
    std::memcpy(reinterpret_cast<char*>(sp) + 8, &mxcsr, 4);
    std::memcpy(reinterpret_cast<char*>(sp) + 12, &fpucw, 2);
    sp[2 + 2] = reinterpret_cast<uint64_t>(&Coroutine::entry);  // r13
    sp[2 + 3] = reinterpret_cast<uint64_t>(this);               // r12
    sp[2 + 6] = reinterpret_cast<uint64_t>(&vx_coroutine_start);
    body_sp_ = sp;
#else
    getcontext(&body_context_);
    body_context_.uc_stack.ss_sp = stack_low_;
    body_context_.uc_stack.ss_size = stack_size_;
    body_context_.uc_link = nullptr;
    const uintptr_t self = reinterpret_cast<uintptr_t>(this);
    makecontext(&body_context_, reinterpret_cast<void (*)()>(+[](unsigned hi, unsigned lo) {
                    entry(reinterpret_cast<Coroutine*>((uintptr_t(hi) << 32) | uintptr_t(lo)));
                }),
                2, unsigned(self >> 32), unsigned(self & 0xFFFFFFFFu));
#endif
}

Coroutine::~Coroutine() { munmap(mapping_, mapping_size_); }

void Coroutine::entry(Coroutine* self) {
#ifdef VX_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &self->caller_stack_low_, &self->caller_stack_size_);
#endif
    self->body_(self->arg_);
    self->done_ = true;
    self->switch_to(false, true);
    std::abort();  // never resumed
}

void Coroutine::switch_to(bool into_body, bool leaving_for_good) {
#ifdef VX_ASAN
    void** slot = into_body ? &caller_fake_stack_ : &body_fake_stack_;
    if (into_body)
        __sanitizer_start_switch_fiber(slot, stack_low_, stack_size_);
    else
        __sanitizer_start_switch_fiber(leaving_for_good ? nullptr : slot, caller_stack_low_, caller_stack_size_);
#else
    (void)leaving_for_good;
#endif
#if defined(__x86_64__)
    if (into_body)
        vx_switch_stack(&caller_sp_, body_sp_);
    else
        vx_switch_stack(&body_sp_, caller_sp_);
#else
    if (into_body)
        swapcontext(&caller_context_, &body_context_);
    else
        swapcontext(&body_context_, &caller_context_);
#endif
#ifdef VX_ASAN
    // Back on this side; the body learns where the caller's stack is each
    // time it is resumed.
    if (into_body)
        __sanitizer_finish_switch_fiber(*slot, nullptr, nullptr);
    else
        __sanitizer_finish_switch_fiber(*slot, &caller_stack_low_, &caller_stack_size_);
#endif
}

void Coroutine::resume() {
    if (!done_) switch_to(true);
}

void Coroutine::yield() { switch_to(false); }

}  // namespace vx
