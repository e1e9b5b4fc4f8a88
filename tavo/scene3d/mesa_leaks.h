// For a program that draws through Mesa's off-screen context (include it in one source file of the
// program): Mesa keeps a few small blocks of its context state until the process ends, which the
// sanitizer build would count as leaks of the program. Only read by LeakSanitizer.
#pragma once

extern "C" const char *__lsan_default_suppressions() {
    return "leak:libOSMesa\nleak:libgallium\nleak:libLLVM\nleak:libglapi\n";
}
// Without the table of suppressions used on standard error, which is the program's own.
extern "C" const char *__lsan_default_options() {
    return "print_suppressions=0";
}
