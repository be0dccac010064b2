#include "steps.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <wayland-client.h>

int serve_steps(struct wl_display* display, const char* tool, step_runner run, void* state, int argc, char** argv) {
    char why[200];
    int status = 0;
    if (argc > 1) {
        if (!run(state, argv + 1, argc - 1, why, sizeof why)) {
            fprintf(stderr, "%s: %s\n", tool, why);
            status = 2;
        }
        if (wl_display_roundtrip(display) < 0) status = 1;
        return status;
    }
    char* line = NULL;
    size_t size = 0;
    setvbuf(stdout, NULL, _IOLBF, 0);
    while (getline(&line, &size, stdin) >= 0) {
        char* words[64];
        int count = 0;
        for (char* w = strtok(line, " \t\r\n"); w && count < 64; w = strtok(NULL, " \t\r\n")) words[count++] = w;
        int done = run(state, words, count, why, sizeof why);
        // Whatever was sent before a bad step still counts: answered only
        // once the compositor has handled it.
        if (wl_display_roundtrip(display) < 0) {
            printf("error: the connection to the compositor broke\n");
            status = 1;
            break;
        }
        if (done)
            printf("ok\n");
        else
            printf("error: %s\n", why);
    }
    free(line);
    return status;
}
