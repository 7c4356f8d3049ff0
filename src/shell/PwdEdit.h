// The fields in which a secret is typed. Bind one to its owner before it gets any input.
#pragma once

#include "base/DAMessageHelperBase.h"
#include "platform/components/PwdFilterMap.h"
#include "platform/provider/MgtPrvWrapper.h"
#include "toolkit/Edit.h"

class CStringentPwdEditBase : public CEdit
{
public:
    // Without a text module it loads one, and raises E_FAIL when it cannot.
    explicit CStringentPwdEditBase(HMODULE textModule) : m_textModule(textModule) {}

    // Keeps an input method from learning what is typed. 0, or the Win32 error that says why it could not.
    [[nodiscard]] DWORD DisableIme() const;

protected:
    PlatformTextModule m_textModule;
    DWORD m_fieldPolicy = 0; // not 0: no pasting
};

// Tells its owner of every change, obeys the password-field policy, and shows or masks what is typed.
class CPwdEdit : public CStringentPwdEditBase
{
public:
    using CStringentPwdEditBase::CStringentPwdEditBase;

    // The caption is that of the message that refuses a paste; without one it is the owner's title.
    void SetOwner(const CWnd& owner, const std::wstring& caption = {});
    void SetPolicy(const CWnd& owner, CMgtPrvWrapper& provider, const std::wstring& caption = {});
    void SetMasked(bool masked);

protected:
    // False drops the character.
    [[nodiscard]] virtual bool OnChar(wchar_t character, DWORD keyFlags);
    virtual void OnTextPasted() {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflectedCommand(UINT code) override;

    const CWnd* m_owner = nullptr;

private:
    void RefusePaste() const;

    std::wstring m_caption;
    std::optional<WPARAM> m_maskCharacter;
    bool m_selectedAll = false;
};

// A field for a new secret, which the password-filter plug-ins have a say in.
class CPwdEditFilter : public CPwdEdit
{
public:
    using CPwdEdit::CPwdEdit;

    void SetFilter(const CWnd& owner, const CPwdFilterMap& filters, CMgtPrvWrapper& provider, SecretKind wording,
                   bool filterOn = true, const std::wstring& caption = {});

    // Has the whole text checked. A refusal is shown, and empties the field.
    [[nodiscard]] bool ValidateText();

protected:
    bool OnChar(wchar_t character, DWORD keyFlags) override;
    void OnTextPasted() override;

private:
    [[nodiscard]] bool AcceptsChar(wchar_t character, DWORD keyFlags) const;
    void ShowRefusal(UINT passwordTextId, UINT passphraseTextId, const std::wstring& reason) const;

    const CPwdFilterMap* m_filters = nullptr; // null while the filter is off
    SecretKind m_wording = SecretKind::Password;
};
