// Built into sanitizer builds only. Fontconfig keeps its configuration and caches for the whole
// process and frees them only in FcFini, which a running game never calls; LeakSanitizer would
// report them at every exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
// Nor does it list the suppressions it used: a run that ends with a one-line message (a data
// folder in use, a bad option) says just that, whether or not the fonts were opened by then.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
