/* Holds the X server now and then, as a screen grabber or a busy window
 * manager does: XGrabServer for HOLD_MS, every EVERY_S seconds, COUNT times.
 *
 *   cc -O2 -o /tmp/hold-server hold-server.c -lX11
 *   DISPLAY=:57 /tmp/hold-server COUNT EVERY_S HOLD_MS
 *
 * Prints the wall-clock time of each hold, to lay beside the run's trace. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static void stamp(const char* what) {
    struct timeval tv;
    gettimeofday(&tv, NULL);
    struct tm tm;
    localtime_r(&tv.tv_sec, &tm);
    printf("%02d:%02d:%02d.%06ld %s\n", tm.tm_hour, tm.tm_min, tm.tm_sec, (long)tv.tv_usec, what);
    fflush(stdout);
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: hold-server COUNT EVERY_S HOLD_MS\n");
        return 2;
    }
    const int count = atoi(argv[1]), every = atoi(argv[2]), hold = atoi(argv[3]);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "hold-server: no display\n");
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        sleep((unsigned)every);
        XGrabServer(d);
        XSync(d, False);
        stamp("held");
        usleep((useconds_t)hold * 1000);
        XUngrabServer(d);
        XSync(d, False);
        stamp("let go");
    }
    XCloseDisplay(d);
    return 0;
}
