// Windows as someone outside their process sees them.
#pragma once

#include "toolkit/Win32.h"

#include <functional>
#include <string>
#include <vector>

// Polls until the condition holds. Throws, naming what was waited for, when that takes unreasonably long.
void WaitUntil(const std::function<bool()>& condition, const std::wstring& what);

// Throws in place of hanging when the window does not answer; 0 when it is gone.
LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
[[nodiscard]] std::wstring ReadText(HWND window);

// Topmost first.
[[nodiscard]] std::vector<HWND> VisibleDialogsOf(DWORD processId);
[[nodiscard]] std::vector<HWND> DescendantsOf(HWND window);

// The letter after a single ampersand of a control's text, or 0.
[[nodiscard]] wchar_t AccessKeyOf(const std::wstring& text);

[[nodiscard]] bool IsMessageBox(HWND dialog);
[[nodiscard]] std::wstring MessageBoxText(HWND box);
// Posts the click, because it may open a modal window.
void PostClick(HWND button);

// Pictures are saved, numbered, in the folder that KELVIMAR_PICTURES names. Without it, nothing happens.
[[nodiscard]] bool TakesPictures();
void NamePicturesAfter(const std::wstring& story);
void SavePicture(HWND window, const std::wstring& name);

// While it lives, answers the message boxes that this thread opens, and remembers them.
class MessageBoxes
{
public:
    struct Box
    {
        std::wstring caption;
        std::wstring text;
    };

    // A box without that button gets its first one.
    explicit MessageBoxes(int answer = IDOK);
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;
    ~MessageBoxes();

    [[nodiscard]] const std::vector<Box>& Seen() const { return m_seen; }
    [[nodiscard]] std::vector<std::wstring> SeenTexts() const;

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);

    int m_answer;
    UINT_PTR m_timer;
    std::vector<Box> m_seen;
};
