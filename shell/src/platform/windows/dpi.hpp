// Display scaling: the process declares per-monitor awareness at run time, and windows size
// themselves in logical pixels (96 per inch) scaled to their monitor's DPI.
#pragma once

#include "win32.hpp"

namespace shell::platform::win32 {

constexpr UINT kLogicalDpi = 96;

// Per-monitor v2 where the system offers it (Windows 10 1703), else per-monitor (8.1), else
// system-wide awareness (Vista). Call before the first window exists.
void declare_dpi_awareness() noexcept;

// The DPI of the window's monitor, of a monitor, or of the monitor nearest the point.
UINT dpi_of_window(HWND window) noexcept;
UINT dpi_of_monitor(HMONITOR monitor) noexcept;
UINT dpi_at(POINT point) noexcept;

// Logical pixels at the given DPI as whole device pixels (see core::whole_pixels: at most
// INT_MAX, never negative).
int scale(double logical, UINT dpi) noexcept;

// The outer size of a window whose client area is `client` device pixels at the given DPI.
SIZE outer_size(SIZE client, DWORD style, DWORD ex_style, UINT dpi) noexcept;

}  // namespace shell::platform::win32
