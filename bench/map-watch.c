/* Starts a program and prints how long it took until its first top-level window was mapped,
 * taken from the X server's MapNotify event instead of looking for the window again and again:
 * the figure has no polling error and the watcher uses no CPU while it waits.
 *
 *   map-watch TIMEOUT_MS PROGRAM [ARGS...]
 *
 * Prints "PID MS WINDOW" (MS with a tenth of a millisecond) on standard output once the window is
 * mapped, and leaves the program running. The program's output goes to the watcher's standard
 * error. Exits 1 when no window came within TIMEOUT_MS (the program is then killed), 2 on a bad
 * command line or no display.
 *
 * The window is the program's when its _NET_WM_PID is the program's process id; a window mapped
 * without that property by a new client is taken too, as some toolkits set it late. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The window's _NET_WM_PID, or -1 when it has none. */
static long windowPid(Display* dpy, Window w, Atom pidAtom) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1) {
        pid = (long)*(unsigned long*)data;
    }
    if (data) XFree(data);
    return pid;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: map-watch TIMEOUT_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    double timeoutMs = atof(argv[1]);
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "map-watch: cannot open the display\n");
        return 2;
    }
    Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    /* The server has the selection before the program starts, so no map can be missed. */
    XSync(dpy, False);

    double t0 = nowMs();
    pid_t pid = fork();
    if (pid < 0) {
        perror("map-watch: fork");
        return 2;
    }
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        dup2(2, 1);
        execvp(argv[2], argv + 2);
        perror("map-watch: exec");
        _exit(127);
    }

    int fd = ConnectionNumber(dpy);
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != MapNotify || ev.xmap.override_redirect) continue;
            double at = nowMs();
            long owner = windowPid(dpy, ev.xmap.window, pidAtom);
            if (owner == (long)pid || owner < 0) {
                printf("%ld %.1f %lu\n", (long)pid, at - t0, (unsigned long)ev.xmap.window);
                fflush(stdout);
                XCloseDisplay(dpy);
                return 0;
            }
        }
        double left = t0 + timeoutMs - nowMs();
        if (left <= 0) break;
        struct pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, (int)left + 1);
    }
    fprintf(stderr, "map-watch: no window from %s within %.0f ms\n", argv[2], timeoutMs);
    kill(pid, SIGTERM);
    return 1;
}
