// What the test clients of a compositor's input share: steps from the
// command line, or line by line from standard input, each line answered
// "ok" (or "error: why") once the compositor has handled it.
#ifndef ORVIK_TESTS_STEPS_H
#define ORVIK_TESTS_STEPS_H

#include <stddef.h>

struct wl_display;

// Runs `count` steps; returns 0 and says why in `why` at the first it
// cannot take.
typedef int (*step_runner)(void* state, char** words, int count, char* why, size_t why_size);

// The tool's main loop; returns its exit status.
int serve_steps(struct wl_display* display, const char* tool, step_runner run, void* state, int argc, char** argv);

#endif
