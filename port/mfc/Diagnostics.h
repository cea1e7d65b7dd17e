// Diagnostics macros of the class library.
#pragma once

// Diagnostics. ASSERT is checked in debug builds only, as the client expects of it;
// VERIFY always evaluates its expression. TRACE writes nothing.
#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#else
#define ASSERT(f) ((f) ? (void)0 : ::port::mfc::AssertFailed(#f, __FILE__, __LINE__))
#define VERIFY(f) ASSERT(f)
#endif
#define ASSERT_VALID(p) ASSERT((p) != nullptr)
#define TRACE(...) ((void)0)
#define TRACE0(s) ((void)0)
#define DEBUG_NEW new

namespace port::mfc {
// Reports a failed ASSERT on standard error and aborts the program.
[[noreturn]] void AssertFailed(const char* expr, const char* file, int line);
}  // namespace port::mfc
