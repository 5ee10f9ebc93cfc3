#pragma once

// Sets the graphics-runtime folder once per process, before the first use of the drawing library
// by the font code (typefaces and the paragraph font collection), and reports whether that worked.
// Any thread.
bool ensureGraphicsRuntime();
