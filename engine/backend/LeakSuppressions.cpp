// Sanitizer builds check for leaks at exit. The desktop message bus library that the window
// system uses keeps its connection data for the life of the process and never frees it; that
// is not a leak of ours, so it is not reported. Everything else still is.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
