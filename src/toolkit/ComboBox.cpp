#include "toolkit/ComboBox.h"

bool CComboBox::HasString(const std::wstring& text) const
{
    constexpr auto kFromTheStart = static_cast<WPARAM>(-1);
    return Send(CB_FINDSTRINGEXACT, kFromTheStart, reinterpret_cast<LPARAM>(text.c_str())) != CB_ERR;
}

std::wstring CComboBox::GetSelectedText() const
{
    const LRESULT index = Send(CB_GETCURSEL);
    if (index == CB_ERR)
    {
        return {};
    }
    std::wstring text(Send(CB_GETLBTEXTLEN, index), L'\0');
    text.resize(Send(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data())));
    return text;
}
