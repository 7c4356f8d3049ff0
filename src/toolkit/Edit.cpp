#include "toolkit/Edit.h"

namespace
{
using SecretBuffer = std::vector<wchar_t, WipingAllocator<wchar_t>>;
}

SecretString CEdit::GetSecret() const
{
    SecretBuffer buffer(GetWindowTextLengthW(Handle()) + 1);
    const size_t length = GetWindowTextW(Handle(), buffer.data(), static_cast<int>(buffer.size()));
    return SecretString({buffer.data(), length});
}

void CEdit::SetSecret(const SecretString& secret) const
{
    SecretBuffer buffer(secret.Length() + 1);
    secret.View().copy(buffer.data(), secret.Length());
    SetWindowTextW(Handle(), buffer.data());
}

void CEdit::MoveCaretToEnd() const
{
    const int length = GetWindowTextLengthW(Handle());
    Send(EM_SETSEL, length, length);
    Send(EM_SCROLLCARET);
}

void MarkRichEditLink(HWND richEdit, size_t start, size_t length)
{
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_LINK;
    format.dwEffects = CFE_LINK;

    SendMessageW(richEdit, EM_SETEVENTMASK, 0, SendMessageW(richEdit, EM_GETEVENTMASK, 0, 0) | ENM_LINK);
    SendMessageW(richEdit, EM_SETSEL, start, static_cast<LPARAM>(start + length));
    SendMessageW(richEdit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    SendMessageW(richEdit, EM_SETSEL, 0, 0);
}
