#pragma once

#include "base/Hashing.h"
#include "platform/wizard/PageSwitch.h"
#include "toolkit/Secret.h"

#include <atomic>
#include <optional>
#include <string>

class CMgtPrvWrapper;

// The client of the component that makes secure drives. Its pages are counted from 1, and 0 is none.
//
// Each call makes the component afresh and answers its result, of which only S_OK is a success. None queues
// an error, and a failed one leaves its texts alone and answers page 0. Execute may run on another thread, during
// which only IsExecuting and PassPasswordToCSP may be called.
class CPSDControl
{
public:
    explicit CPSDControl(CMgtPrvWrapper& provider) : m_provider(provider) {}

    // --- The pages

    // Asked once; 0 after a failure.
    [[nodiscard]] int GetPageCount();
    [[nodiscard]] HRESULT QueryPageCount(int& count);
    [[nodiscard]] HRESULT GetPageCLSID(int page, CLSID& classId);
    [[nodiscard]] HRESULT GetPageTitles(int page, std::wstring& title, std::wstring& subtitle);
    [[nodiscard]] HRESULT GetPageHelp(int page, std::wstring& topic, std::wstring& detail);

    [[nodiscard]] HRESULT GetStartPageForward(int& page);
    [[nodiscard]] HRESULT GetStartPageBackward(int& page);
    [[nodiscard]] HRESULT NextPage(int& page);
    [[nodiscard]] HRESULT PreviousPage(int& page);
    [[nodiscard]] HRESULT ActivatePage(int page);

    // Leaves on only the page at which the component wants to be entered. When it wants none going forward, and there
    // is no other work, the confirmation page goes too. False: the component has no pages, and nothing was changed.
    bool EnablePSDPages(PageSwitch& pages, bool backward, bool hasOtherWork = false);
    void EnableOnlyPage(PageSwitch& pages, int page);

    // --- The operation

    // What Execute will do, or why it cannot; empty after a failure.
    [[nodiscard]] std::wstring GetText();
    // Its text, also that of a failure, is kept for GetString.
    [[nodiscard]] HRESULT Execute();
    [[nodiscard]] bool IsExecuting() const { return m_executing; }
    [[nodiscard]] const std::wstring& GetString() const { return m_operationText; }
    void SetString(std::wstring text) { m_operationText = std::move(text); }

    // Gives the cryptographic provider the password of the user's key; an empty one takes back what was given, if
    // anything, and after a failure to do so tries again. False: the user has no certificate, and nothing was done.
    // Raises what fails, a refused password as TssError::WrongSecret.
    bool PassPasswordToCSP(const SecretString& password);

    // --- Failures

    // The component has refused a call, has no page to start with, or has not carried out its operation. It stays set.
    [[nodiscard]] bool HasError() const { return m_failure.has_value(); }
    void SetError(HRESULT reason) { m_failure = m_failure.value_or(reason); }
    // Why HasError, for the user: in the component's own words where it has any.
    [[nodiscard]] std::wstring GetFailureText();
    [[nodiscard]] bool IsKnownResult() const;

private:
    template <typename Method>
    [[nodiscard]] HRESULT Call(Method method);
    template <typename Method>
    [[nodiscard]] HRESULT AskForPage(Method method, int& page);
    template <typename Method>
    [[nodiscard]] HRESULT AskForTexts(Method method, int page, std::wstring& first, std::wstring& second);

    CMgtPrvWrapper& m_provider;
    std::optional<int> m_pageCount;
    std::optional<HRESULT> m_failure; // the first one; S_OK when the component had no page to start with
    HRESULT m_lastResult = S_OK;
    std::wstring m_operationText;
    UniqueCryptProvider m_pinContext; // that holds the password, until it is taken back
    std::atomic<bool> m_executing = false;
};
