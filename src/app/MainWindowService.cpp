/*
 * Keeps the current window as a plain pointer, which is never deleted here.
 */
#include "app/MainWindowService.h"

#include <utility>

namespace {
MainWindowService* current = nullptr;
}

MainWindowService* MainWindow() { return current; }

MainWindowService* SetMainWindow(MainWindowService* window) { return std::exchange(current, window); }
