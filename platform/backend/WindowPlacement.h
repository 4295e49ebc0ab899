#pragma once
// Where the game's window goes on a desktop display, as plain arithmetic so it can be checked
// for any display without one. All rectangles are in the desktop's screen coordinates, the
// units SDL positions and sizes windows in.

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenRect&) const = default;
};

// What the window manager adds around the client area; the usable bounds of a display do not
// subtract it.
struct WindowDecoration {
    int left = 8, top = 40, right = 8, bottom = 8;
};

struct WindowPlacement {
    ScreenRect client;         // the window's drawing area, decoration outside it
    double unitsPerPoint = 1;  // screen coordinates per window point, the same on both sides
};

// The window is the points at preferredUnitsPerPoint (more than 1 on a high-density display
// whose screen coordinates are pixels), shrunk uniformly until it and its decoration fit the
// usable area, then centred in it. On a display too small for any readable window it keeps a
// floor size and sits at the usable area's top left, so the title bar stays reachable.
WindowPlacement placeWindow(int widthPoints, int heightPoints, const ScreenRect& usable,
                            double preferredUnitsPerPoint = 1,
                            const WindowDecoration& decoration = {});

// How many screen coordinates a point should take on a display of this density (dots per
// inch, as the display reports it) whose screen coordinates are its pixels: 1 on ordinary
// displays, 2 or 3 on high-density ones. Unknown or implausible densities give 1.
double preferredUnitsPerPoint(double dotsPerInch);
