#include "shell/PwdEdit.h"

#include "base/CustString.h"
#include "resource/PlatformTexts.h"
#include "resource/UserKey.h"
#include "shell/Messages.h"

#include <algorithm>
#include <tuple>

namespace
{
// AltGr arrives as Ctrl with Alt, and types ordinary characters.
bool IsControlHeld()
{
    return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
}

int KeyOf(wchar_t character)
{
    return LOBYTE(VkKeyScanW(character));
}

bool IsEditingKey(int key)
{
    return key == VK_BACK || key == VK_DELETE || (key >= VK_LEFT && key <= VK_DOWN);
}
} // namespace

DWORD CStringentPwdEditBase::DisableIme() const
{
    const auto associateContext = FindFunction<HIMC WINAPI(HWND, HIMC)>(L"IMM32.DLL", "ImmAssociateContext");
    if (!associateContext)
    {
        return LastError();
    }
    associateContext(Handle(), nullptr);
    return ERROR_SUCCESS;
}

void CPwdEdit::SetOwner(const CWnd& owner, const std::wstring& caption)
{
    m_owner = &owner;
    m_caption = CCustString(caption);
    m_fieldPolicy = 0;
}

void CPwdEdit::SetPolicy(const CWnd& owner, CMgtPrvWrapper& provider, const std::wstring& caption)
{
    SetOwner(owner, caption);
    m_fieldPolicy = provider.GetPasswordFieldPolicy();
}

void CPwdEdit::SetMasked(bool masked)
{
    if (!m_maskCharacter)
    {
        m_maskCharacter = Send(EM_GETPASSWORDCHAR);
    }
    Send(EM_SETPASSWORDCHAR, masked ? *m_maskCharacter : 0);
    InvalidateRect(Handle(), nullptr, TRUE);
    if (!masked)
    {
        // It fails only where no input method is loaded, and then there is none to keep out.
        std::ignore = DisableIme();
    }
}

bool CPwdEdit::OnChar(wchar_t character, DWORD)
{
    m_selectedAll |= IsControlHeld() && KeyOf(character) == 'A';
    return true;
}

void CPwdEdit::RefusePaste() const
{
    Clear();
    ShowMessageBox(m_owner->Handle(), LoadResString(IDS_PASTE_REFUSED, m_textModule.Get()),
                   m_caption.empty() ? m_owner->GetText() : m_caption, MB_ICONINFORMATION);
}

LRESULT CPwdEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR && !OnChar(static_cast<wchar_t>(wParam), HIWORD(lParam)))
    {
        return 0;
    }
    if (message == WM_PASTE && m_fieldPolicy != 0)
    {
        RefusePaste();
        return 0;
    }
    const LRESULT answer = CEdit::WindowProc(message, wParam, lParam);
    if (message == WM_PASTE)
    {
        OnTextPasted();
    }
    return answer;
}

bool CPwdEdit::OnReflectedCommand(UINT code)
{
    if (code == EN_UPDATE && m_owner && !std::exchange(m_selectedAll, false))
    {
        m_owner->Post(WM_PWD_EDIT_UPDATE, GetId());
    }
    return false;
}

void CPwdEditFilter::SetFilter(const CWnd& owner, const CPwdFilterMap& filters, CMgtPrvWrapper& provider,
                               SecretKind wording, bool filterOn, const std::wstring& caption)
{
    SetPolicy(owner, provider, caption);
    m_filters = filterOn ? &filters : nullptr;
    m_wording = wording;
}

bool CPwdEditFilter::OnChar(wchar_t character, DWORD keyFlags)
{
    constexpr DWORD kReservedKeyFlags = 0x1E00;
    if (IsControlHeld() && KeyOf(character) == 'V')
    {
        Send(WM_PASTE);
        return false;
    }
    return IsControlHeld() || IsEditingKey(KeyOf(character)) || AcceptsChar(character, keyFlags & ~kReservedKeyFlags);
}

void CPwdEditFilter::OnTextPasted()
{
    const SecretString text = GetSecret();
    if (!std::ranges::all_of(text.View(), [this](wchar_t character) { return AcceptsChar(character, 0); }))
    {
        Clear();
    }
    MoveCaretToEnd();
}

bool CPwdEditFilter::AcceptsChar(wchar_t character, DWORD keyFlags) const
{
    std::wstring reason;
    const bool accepted = !m_filters || m_filters->CheckChar(character, keyFlags, reason);
    if (!accepted)
    {
        ShowRefusal(IDS_PASSWORD_CHARACTER_REFUSED, IDS_PASSPHRASE_CHARACTER_REFUSED, reason);
    }
    return accepted;
}

bool CPwdEditFilter::ValidateText()
{
    std::wstring reason;
    const bool accepted = !m_filters || m_filters->CheckPassword(GetSecret(), reason);
    if (!accepted)
    {
        ShowRefusal(IDS_PASSWORD_REFUSED, IDS_PASSPHRASE_REFUSED, reason);
        Clear();
    }
    MoveCaretToEnd();
    return accepted;
}

void CPwdEditFilter::ShowRefusal(UINT passwordTextId, UINT passphraseTextId, const std::wstring& reason) const
{
    const std::wstring text = LoadText(m_wording == SecretKind::Password ? passwordTextId : passphraseTextId);
    ShowMessageBox(m_owner->Handle(), reason.empty() ? text : text + L' ' + FormatText(IDS_REFUSAL_REASON, reason),
                   m_owner->GetText(), MB_ICONEXCLAMATION);
}
