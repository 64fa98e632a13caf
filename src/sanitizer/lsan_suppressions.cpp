// Linked into the host and the tests of the AddressSanitizer build only.
extern "C" {
// fontconfig keeps allocations of its own, made while it sorts and substitutes fonts, for the
// life of the process; they are not ours to free.
const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
}
