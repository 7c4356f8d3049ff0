#pragma once

#include "base/DAMessageHelperBase.h"
#include "platform/provider/MgtPrvWrapper.h"
#include "toolkit/Wnd.h"

// The dictionary-attack texts for the TPM's state right now. Make one for each text.
class CDAMessageHelper : public CDAMessageHelperBase
{
public:
    CDAMessageHelper(CMgtPrvWrapper& provider, HMODULE textModule, AttemptCounter counter = AttemptCounter::User,
                     MessageStyle style = MessageStyle::Full);

    // True when the code is that of a refused secret or a lock-out and `text` now tells of it. When the state cannot
    // be read, that failure is queued.
    [[nodiscard]] bool BuildAuthFailureText(SecretKind kind, std::wstring& text, HRESULT code, LineEnds lineEnds,
                                            HRESULT* outHr = nullptr);

    // After BuildAuthFailureText: may the user try again? If not, the text is made fit for the finish page.
    [[nodiscard]] bool CheckLockoutState(HRESULT code, std::wstring& text) const;

    // Empty unless few attempts are left.
    [[nodiscard]] std::wstring GetAttemptsWarningText();

    // The whole state, on several lines. A failure is queued.
    [[nodiscard]] bool GetLockoutStatusText(std::wstring& text);

private:
    // These raise what fails.
    DWORD RefreshState();
    [[nodiscard]] std::vector<DWORD> ReadNumbers(PropertyItem item, DWORD selector);
    [[nodiscard]] DWORD ReadLockoutSeconds();
    void ReadCounters();

    CMgtPrvWrapper& m_provider;
};

// Shows the warning about the attempts that are left in an icon and a text control of the page, or hides them.
void ShowAttemptsWarning(CMgtPrvWrapper& provider, const CWnd& page, int iconId, int textId, HMODULE textModule,
                         AttemptCounter counter = AttemptCounter::User);
