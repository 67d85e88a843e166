#pragma once
// A thread's stack as the system commits it: the pages the thread has not used handed back.

// Hands back the pages of the calling thread's stack below this call's frame, which hold nothing
// the thread needs: they stay committed, but what they hold may be dropped, never written to the
// paging file (MEM_RESET). Wine commits a new thread's whole stack and fills its top megabyte
// before the thread runs; it takes such pages out of memory at once and gives them back as zeros
// when the stack grows into them, so the thread costs only the stack it goes on to use. Windows
// commits a page or two behind a guard page, so below the frame there is next to nothing to hand
// back, and it promises nothing of what a reset page holds afterwards.
void ReleaseUnusedStack() noexcept;
