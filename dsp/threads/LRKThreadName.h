#pragma once

#include <thread>

// Names a thread as tools such as top -H and debuggers show it. The kernel keeps 15 characters; a
// longer name is cut there (instead of refused, as pthread_setname_np does).
void lrkNameThread(std::thread& thread, const char* name) noexcept;
void lrkNameCurrentThread(const char* name) noexcept;
