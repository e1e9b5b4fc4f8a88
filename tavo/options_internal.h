// Helpers shared by the files of the options module only.
#pragma once

#include <initializer_list>

// The trace of option values on standard output, one per line.
void print_opt_values(std::initializer_list<const char *> values);
