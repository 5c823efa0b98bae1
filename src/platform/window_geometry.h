// Where the fixed-size canvas lies in a window of any size: scaled to fit
// with its aspect kept and centred, the rest black (letterboxing); and the
// way back from window coordinates to canvas pixels.
#pragma once

#include "platform/geometry.h"

namespace qs::platform {

// The canvas area inside a drawable of the given size (both in pixels).
// A drawable that matches the canvas gives the canvas unscaled at (0, 0).
Rect LetterboxRect(int canvasWidth, int canvasHeight, int drawableWidth, int drawableHeight);

// Converts a position in window coordinates to the canvas pixel under it.
// windowWidth/Height and the drawable differ on high-density displays.
// Positions on the black bars or outside the window are clamped to the
// nearest canvas pixel, as a captured mouse reports them.
Point WindowToCanvas(int x, int y, int canvasWidth, int canvasHeight, int windowWidth,
                     int windowHeight, int drawableWidth, int drawableHeight);

// The window position of the centre of a canvas pixel (for cursor warping).
Point CanvasToWindow(int x, int y, int canvasWidth, int canvasHeight, int windowWidth,
                     int windowHeight, int drawableWidth, int drawableHeight);

}  // namespace qs::platform
