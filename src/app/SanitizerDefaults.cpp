// Built into sanitizer builds only. Fontconfig keeps its configuration and caches for the whole
// process and frees them only in FcFini, which a running game never calls; LeakSanitizer would
// report them at every exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
