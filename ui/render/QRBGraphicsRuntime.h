#pragma once

// Points the loader at the graphics runtime before its first use. Here the drawing libraries are
// linked into the module, so there is nothing to point at: it does nothing and reports success.
// Any thread.
bool setGraphicsRuntimeDllDirectory();
