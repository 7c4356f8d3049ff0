// The screen, and small services for windows.
#pragma once

#include "toolkit/Handles.h"

#include <string>

// Bits per pixel of a window's display, or of the screen; 0 when that cannot be asked.
[[nodiscard]] int GetBitsPerPixel(HWND window = nullptr);
[[nodiscard]] bool IsColorDepthAtLeast(int bitsPerPixel);
[[nodiscard]] bool HasAtLeast256Colors();
[[nodiscard]] bool GetScreenDpi(int& horizontal, int& vertical);

// The negative height that asks for a font of that many points.
[[nodiscard]] int PointsToFontHeight(int points);
[[nodiscard]] UniqueFont CreateHeavyFont();

// Without a module, one of the system's icons.
[[nodiscard]] HRESULT LoadIconScaled(HINSTANCE module, const wchar_t* name, int width, int height, UniqueIcon& icon);

// Both show the control's scroll bar only when its text needs one, and answer whether the text was set.
bool SetDialogItemText(HWND dialog, int controlId, const std::wstring& text);
bool SetDialogItemResourceText(HWND dialog, int controlId, UINT textId);
void ShowScrollBarIfNeeded(HWND control);

void MoveWindowUp(HWND child, int pixels);

// 0, or the Win32 error that says why this Windows cannot.
[[nodiscard]] DWORD SwitchToWindow(HWND window, bool altTab);
void ForceForegroundWindow(HWND window);

// Waits for the handle without a time limit, dispatching messages meanwhile. Answers the wait's result.
[[nodiscard]] DWORD WaitWithMessagePump(HANDLE handle);

[[nodiscard]] bool IsInputDesktopBusy();

// Has every change in the shell's namespace told to the window. Answers the registration, or 0.
[[nodiscard]] ULONG RegisterShellChangeNotify(HWND window, UINT message);
bool DeregisterShellChangeNotify(ULONG registration);
