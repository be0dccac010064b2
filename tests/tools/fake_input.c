// A pointer and a keyboard for end-to-end tests on KWin: its headless
// (--virtual) session has no input devices, and ordinary clients get no
// virtual keyboard or pointer there. KWin's own org_kde_kwin_fake_input
// gives a client one of each, once KWin trusts it: a desktop entry whose
// Exec is this program's path must name the interface in
// X-KDE-Wayland-Interfaces, or KWin does not even show this client the
// global.
//
// Usage: fake_input [STEP...]
//   STEP is one of: move X Y (in the compositor's coordinates), press,
//   release, click (the left button), key NAME (pressed and released),
//   down NAME, up NAME, type TEXT (letters, digits, space, -.,/;=' ...).
//   NAME is an X keysym name for a US layout (Return, Escape, Tab, Up,
//   BackSpace, F4, a, A, 7, ...), or several joined by "+" for a chord
//   (Alt_L+F4, Control_L+q): held in that order, let go in reverse.
//   With steps on the command line it carries them out and ends. Without, it
//   reads lines of steps from standard input until its end and answers each
//   line with "ok" once the compositor has handled all of it, or with
//   "error: WHY"; so a test keeps one device for its whole run, made before
//   the program under test starts, and no event meets a client that has
//   only just been told of a new pointer or keyboard.
// It exits 1 when the compositor offers no fake input (or one too old to
// type), or does not give the seat a pointer and a keyboard for it.
#define _POSIX_C_SOURCE 200809L
#include <ctype.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include "steps.h"

#include "fake-input-client-protocol.h"

// keyboard_key came with version 4; 5 only adds a destructor.
enum { NEEDED_VERSION = 4 };

struct state {
    struct wl_seat* seat;
    uint32_t capabilities;
    struct org_kde_kwin_fake_input* fake;
    uint32_t fake_version;
};

struct key {
    const char* name;
    uint32_t code;
    int shift;
};

// X keysym names and the evdev key that gives each on a US layout.
static const struct key named_keys[] = {
    {"Return", KEY_ENTER, 0},
    {"KP_Enter", KEY_KPENTER, 0},
    {"Escape", KEY_ESC, 0},
    {"Tab", KEY_TAB, 0},
    {"BackSpace", KEY_BACKSPACE, 0},
    {"Delete", KEY_DELETE, 0},
    {"Insert", KEY_INSERT, 0},
    {"Home", KEY_HOME, 0},
    {"End", KEY_END, 0},
    {"Prior", KEY_PAGEUP, 0},
    {"Page_Up", KEY_PAGEUP, 0},
    {"Next", KEY_PAGEDOWN, 0},
    {"Page_Down", KEY_PAGEDOWN, 0},
    {"Up", KEY_UP, 0},
    {"Down", KEY_DOWN, 0},
    {"Left", KEY_LEFT, 0},
    {"Right", KEY_RIGHT, 0},
    {"space", KEY_SPACE, 0},
    {"Menu", KEY_COMPOSE, 0},
    {"Shift_L", KEY_LEFTSHIFT, 0},
    {"Shift_R", KEY_RIGHTSHIFT, 0},
    {"Control_L", KEY_LEFTCTRL, 0},
    {"Control_R", KEY_RIGHTCTRL, 0},
    {"Alt_L", KEY_LEFTALT, 0},
    {"Alt_R", KEY_RIGHTALT, 0},
    {"Super_L", KEY_LEFTMETA, 0},
    {"Super_R", KEY_RIGHTMETA, 0},
    {"F1", KEY_F1, 0},
    {"F2", KEY_F2, 0},
    {"F3", KEY_F3, 0},
    {"F4", KEY_F4, 0},
    {"F5", KEY_F5, 0},
    {"F6", KEY_F6, 0},
    {"F7", KEY_F7, 0},
    {"F8", KEY_F8, 0},
    {"F9", KEY_F9, 0},
    {"F10", KEY_F10, 0},
    {"F11", KEY_F11, 0},
    {"F12", KEY_F12, 0},
    {"minus", KEY_MINUS, 0},
    {"equal", KEY_EQUAL, 0},
    {"period", KEY_DOT, 0},
    {"comma", KEY_COMMA, 0},
    {"slash", KEY_SLASH, 0},
    {"semicolon", KEY_SEMICOLON, 0},
    {"apostrophe", KEY_APOSTROPHE, 0},
    {"plus", KEY_EQUAL, 1},
    {"colon", KEY_SEMICOLON, 1},
    {"underscore", KEY_MINUS, 1},
};

// The other characters that type takes, and their keys on a US layout.
static const struct {
    char c;
    uint32_t code;
    int shift;
} punctuation[] = {
    {' ', KEY_SPACE, 0},     {'-', KEY_MINUS, 0},       {'_', KEY_MINUS, 1},      {'=', KEY_EQUAL, 0},
    {'+', KEY_EQUAL, 1},     {'.', KEY_DOT, 0},         {'>', KEY_DOT, 1},        {',', KEY_COMMA, 0},
    {'<', KEY_COMMA, 1},     {'/', KEY_SLASH, 0},       {'?', KEY_SLASH, 1},      {';', KEY_SEMICOLON, 0},
    {':', KEY_SEMICOLON, 1}, {'\'', KEY_APOSTROPHE, 0}, {'"', KEY_APOSTROPHE, 1}, {'!', KEY_1, 1},
    {'%', KEY_5, 1},         {'*', KEY_8, 1},           {'(', KEY_9, 1},          {')', KEY_0, 1},
};

static const uint32_t digit_codes[10] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
static const uint32_t letter_codes[26] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                          KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                          KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};

// The key that types the character c, and whether it needs Shift.
static int char_key(char c, struct key* out) {
    unsigned char u = (unsigned char)c;
    out->name = NULL;
    out->shift = 0;
    if (isdigit(u)) {
        out->code = digit_codes[u - '0'];
        return 1;
    }
    if (islower(u)) {
        out->code = letter_codes[u - 'a'];
        return 1;
    }
    if (isupper(u)) {
        out->code = letter_codes[u - 'A'];
        out->shift = 1;
        return 1;
    }
    for (size_t i = 0; i < sizeof punctuation / sizeof punctuation[0]; i++) {
        if (punctuation[i].c == c) {
            out->code = punctuation[i].code;
            out->shift = punctuation[i].shift;
            return 1;
        }
    }
    return 0;
}

// The key named name: a keysym name of the table, or a single character.
static int named_key(const char* name, struct key* out) {
    for (size_t i = 0; i < sizeof named_keys / sizeof named_keys[0]; i++) {
        if (strcmp(named_keys[i].name, name) == 0) {
            *out = named_keys[i];
            return 1;
        }
    }
    return name[0] && !name[1] && char_key(name[0], out);
}

static void seat_capabilities(void* data, struct wl_seat* seat, uint32_t capabilities) {
    (void)seat;
    ((struct state*)data)->capabilities = capabilities;
}

static void seat_name(void* data, struct wl_seat* seat, const char* name) { (void)data, (void)seat, (void)name; }

static const struct wl_seat_listener seat_listener = {.capabilities = seat_capabilities, .name = seat_name};

static void global_added(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                         uint32_t version) {
    struct state* s = data;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !s->seat) {
        s->seat = wl_registry_bind(registry, name, &wl_seat_interface, version < 2 ? version : 2);
        wl_seat_add_listener(s->seat, &seat_listener, s);
    } else if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !s->fake) {
        // No newer than the header this was built with knows.
        uint32_t known = (uint32_t)org_kde_kwin_fake_input_interface.version;
        s->fake_version = version < known ? version : known;
        s->fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, s->fake_version);
    }
}

static void global_removed(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {.global = global_added, .global_remove = global_removed};

static void send_key(struct state* s, uint32_t code, int down) {
    org_kde_kwin_fake_input_keyboard_key(s->fake, code,
                                         down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

// Presses (down > 0), releases (down == 0) or taps (down < 0) a key, with
// Shift around it where it needs one.
static void press_key(struct state* s, const struct key* k, int down) {
    if (k->shift && down != 0) send_key(s, KEY_LEFTSHIFT, 1);
    if (down != 0) send_key(s, k->code, 1);
    if (down <= 0) send_key(s, k->code, 0);
    if (k->shift && down <= 0) send_key(s, KEY_LEFTSHIFT, 0);
}

// Parses NAME or NAME+NAME+...; on a name it does not know says why.
enum { MOST_CHORD = 6 };
static int parse_chord(const char* word, struct key* keys, int* count, char* why, size_t why_size) {
    char copy[128];
    if (strlen(word) >= sizeof copy) {
        snprintf(why, why_size, "key name too long");
        return 0;
    }
    strcpy(copy, word);
    *count = 0;
    // A lone "+" is the key itself, not a chord.
    if (strcmp(copy, "+") == 0) return named_key("plus", &keys[(*count)++]);
    char* rest = copy;
    for (char* part = strtok_r(copy, "+", &rest); part; part = strtok_r(NULL, "+", &rest)) {
        if (*count == MOST_CHORD || !named_key(part, &keys[*count])) {
            snprintf(why, why_size, "unknown key \"%s\"", part);
            return 0;
        }
        (*count)++;
    }
    if (*count == 0) {
        snprintf(why, why_size, "empty key name");
        return 0;
    }
    return 1;
}

static int parse_coordinate(const char* word, uint32_t* out) {
    char* end = NULL;
    long v = word ? strtol(word, &end, 10) : -1;
    if (!word || *end || v < 0 || v > 100000) return 0;
    *out = (uint32_t)v;
    return 1;
}

// Carries out the steps in words[0..count); on a step it does not know says
// why in why and returns 0. Steps before it have been sent.
static int run_steps(void* state, char** words, int count, char* why, size_t why_size) {
    struct state* s = state;
    for (int i = 0; i < count; i++) {
        const char* step = words[i];
        const char* arg = i + 1 < count ? words[i + 1] : NULL;
        if (strcmp(step, "move") == 0) {
            uint32_t x, y;
            if (!parse_coordinate(arg, &x) || !parse_coordinate(i + 2 < count ? words[i + 2] : NULL, &y)) {
                snprintf(why, why_size, "move needs X and Y, two numbers");
                return 0;
            }
            // The middle of the pixel, so that rounding cannot move it.
            org_kde_kwin_fake_input_pointer_motion_absolute(s->fake, wl_fixed_from_double(x + 0.5),
                                                            wl_fixed_from_double(y + 0.5));
            i += 2;
        } else if (strcmp(step, "press") == 0 || strcmp(step, "release") == 0 || strcmp(step, "click") == 0) {
            if (step[0] != 'r') org_kde_kwin_fake_input_button(s->fake, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
            if (step[0] != 'p') org_kde_kwin_fake_input_button(s->fake, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (strcmp(step, "key") == 0 || strcmp(step, "down") == 0 || strcmp(step, "up") == 0) {
            struct key keys[MOST_CHORD];
            int n = 0;
            if (!arg) {
                snprintf(why, why_size, "%s needs a key name", step);
                return 0;
            }
            if (!parse_chord(arg, keys, &n, why, why_size)) return 0;
            if (step[0] != 'u')
                for (int k = 0; k < n; k++) press_key(s, &keys[k], 1);
            if (step[0] != 'd')
                for (int k = n - 1; k >= 0; k--) press_key(s, &keys[k], 0);
            i++;
        } else if (strcmp(step, "type") == 0) {
            // The rest of the line is the text, spaces included.
            for (int w = i + 1; w < count; w++) {
                for (const char* c = words[w]; *c; c++) {
                    struct key k;
                    if (!char_key(*c, &k)) {
                        snprintf(why, why_size, "cannot type \"%c\" on a US layout", *c);
                        return 0;
                    }
                    press_key(s, &k, -1);
                }
                if (w + 1 < count) press_key(s, &(struct key){"space", KEY_SPACE, 0}, -1);
            }
            return 1;
        } else {
            snprintf(why, why_size,
                     "unknown step \"%s\" (move X Y, press, release, click, key NAME, down NAME, up NAME, type TEXT)",
                     step);
            return 0;
        }
    }
    return 1;
}

int main(int argc, char** argv) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fake_input: cannot connect to the Wayland display\n");
        return 1;
    }
    struct state s = {0};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &s);
    // The globals, then the seat's capabilities.
    wl_display_roundtrip(display);
    wl_display_roundtrip(display);
    if (!s.fake) {
        fprintf(stderr,
                "fake_input: the compositor offers no org_kde_kwin_fake_input to this program (KWin shows it only "
                "to a program whose desktop entry lists it in X-KDE-Wayland-Interfaces)\n");
        return 1;
    }
    if (s.fake_version < NEEDED_VERSION) {
        fprintf(stderr, "fake_input: org_kde_kwin_fake_input is version %u; typing needs %d\n", s.fake_version,
                NEEDED_VERSION);
        return 1;
    }
    if (!s.seat) {
        fprintf(stderr, "fake_input: the compositor offers no seat\n");
        return 1;
    }
    // KWin takes no events from a device that has not said who it is.
    org_kde_kwin_fake_input_authenticate(s.fake, "Orvik's tests", "end-to-end tests of the program");
    // The seat gains a pointer and a keyboard for the device; until it has
    // both, a click or a key could reach a client that has not bound them.
    // KWin does that at once; 5 s leave room for a busy machine.
    const uint32_t both = WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD;
    const struct timespec pause = {.tv_sec = 0, .tv_nsec = 10 * 1000 * 1000};
    for (int i = 0; i < 500 && (s.capabilities & both) != both; i++) {
        if (wl_display_roundtrip(display) < 0) break;
        if ((s.capabilities & both) != both) nanosleep(&pause, NULL);
    }
    if ((s.capabilities & both) != both) {
        fprintf(stderr, "fake_input: the seat has no %s after authenticating\n",
                s.capabilities & WL_SEAT_CAPABILITY_POINTER ? "keyboard" : "pointer");
        return 1;
    }

    int status = serve_steps(display, "fake_input", run_steps, &s, argc, argv);
    // Ending the connection ends the device; no destructor request before
    // version 5.
    wl_display_disconnect(display);
    return status;
}
