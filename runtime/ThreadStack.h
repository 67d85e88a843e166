#pragma once
// A thread's stack as the system commits it: the pages the thread has not used handed back.

// Hands back the pages of the calling thread's stack below this call's frame, which hold nothing
// the thread needs. A system may commit a new thread's whole stack and fill its top megabyte
// before the thread runs (Wine does), where Windows commits a page or two: the thread then costs
// only the stack it goes on to use. A page handed back is taken again, zeroed, when the stack
// grows into it.
void ReleaseUnusedStack() noexcept;
