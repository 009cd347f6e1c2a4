#pragma once

// What a lock guards and which functions need it, said so that clang's thread-safety analysis can check every use.
// The compiler that builds the module does not know the attributes, so there they expand to nothing.

#if defined(__clang__)
#define OZRA_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define OZRA_THREAD_ANNOTATION(x)
#endif

/// A type whose objects are locks.
#define OZRA_CAPABILITY(name) OZRA_THREAD_ANNOTATION(capability(name))
/// A type that holds a lock for its lifetime.
#define OZRA_SCOPED_CAPABILITY OZRA_THREAD_ANNOTATION(scoped_lockable)

/// A member that may be used only while the lock is held.
#define OZRA_GUARDED_BY(lock) OZRA_THREAD_ANNOTATION(guarded_by(lock))
/// A pointer whose target may be used only while the lock is held.
#define OZRA_PT_GUARDED_BY(lock) OZRA_THREAD_ANNOTATION(pt_guarded_by(lock))
/// Locks that must be taken before or after this one.
#define OZRA_ACQUIRED_BEFORE(...) OZRA_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define OZRA_ACQUIRED_AFTER(...) OZRA_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))

/// A function that its caller must call with the lock held, exclusively or shared.
#define OZRA_REQUIRES(...) OZRA_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define OZRA_REQUIRES_SHARED(...) OZRA_THREAD_ANNOTATION(requires_shared_capability(__VA_ARGS__))
/// A function that must not be called with the lock held.
#define OZRA_EXCLUDES(...) OZRA_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))

/// A function that takes the lock and returns with it held, or lets go of it.
#define OZRA_ACQUIRE(...) OZRA_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define OZRA_ACQUIRE_SHARED(...) OZRA_THREAD_ANNOTATION(acquire_shared_capability(__VA_ARGS__))
#define OZRA_RELEASE(...) OZRA_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define OZRA_RELEASE_SHARED(...) OZRA_THREAD_ANNOTATION(release_shared_capability(__VA_ARGS__))
/// Lets go of the lock however it is held.
#define OZRA_RELEASE_GENERIC(...) OZRA_THREAD_ANNOTATION(release_generic_capability(__VA_ARGS__))

/// A function that returns only when the lock is held, for code that the analysis cannot follow there.
#define OZRA_ASSERT_CAPABILITY(lock) OZRA_THREAD_ANNOTATION(assert_capability(lock))
#define OZRA_ASSERT_SHARED_CAPABILITY(lock) OZRA_THREAD_ANNOTATION(assert_shared_capability(lock))

/// Leaves one function out of the analysis. Say beside it why the analysis cannot follow there.
#define OZRA_NO_THREAD_SAFETY_ANALYSIS OZRA_THREAD_ANNOTATION(no_thread_safety_analysis)
