#pragma once

#include "base/CustString.h"
#include "platform/data/Data.h"
#include "shell/CustPropSheet.h"

// What every page is handed when it is made. All three outlive it.
struct PageContext
{
    CCustPropSheet& sheet;
    CData& data;
    HMODULE textModule;
};

// What tells one page's frame from another's.
struct PageTraits
{
    UINT dialog;
    UINT title = 0;
    UINT subtitle = 0;
    DWORD helpTopic = 0;
    bool exterior = false; // the logo in place of the header band
};

enum class NextResult
{
    Stay = -1,
    GoOn = 0,
};

// The base of every page. It does all navigation; a page fills itself in InitPage and does its work in OnNext.
// An exception that leaves a page is queued as an error, and the run goes to the finish page.
class CCustPropPage : public CPropertyPage
{
public:
    // A page's window has this id plus its page id, by which assistive and automation tools can tell it.
    static constexpr int kFirstWindowId = 0x4000;

    CCustPropPage(const PageContext& context, WizardPageId id, const PageTraits& traits);

    [[nodiscard]] WizardPageId GetPageId() const { return m_id; }
    [[nodiscard]] bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // The sheet asks the page that it shows whether the Windows session may end.
    [[nodiscard]] virtual bool OnQueryEndSession() const { return true; }

protected:
    // --- The hooks

    // Once with `first` when the window is made, then without it each time the page is shown.
    virtual void InitPage(bool /*first*/) {}
    [[nodiscard]] virtual NextResult OnNext() { return NextResult::GoOn; }
    [[nodiscard]] virtual UINT GetCancelMessageId() const;
    virtual void UpdateHelpId() { Sheet().SetHelpId(m_helpTopic); }
    [[nodiscard]] virtual int GetStepIndex() const { return Sheet().GetStepIndex(m_id); }

    // --- What a page works with

    [[nodiscard]] CCustPropSheet& Sheet() const { return m_context.sheet; }
    [[nodiscard]] CData& Data() const { return m_context.data; }
    [[nodiscard]] HMODULE TextModule() const { return m_context.textModule; }

    // Ends any busy state and shows the finish page. OnNext can answer with the result.
    NextResult GoToLastPage(bool dropInput = false);

    // Keeps the sheet busy until the result is destroyed, and shows a notice, if the page has one, in place of the
    // normal control. What the user types or clicks meanwhile is dropped.
    [[nodiscard]] auto SetBusy(int noticeId = 0, int normalId = 0)
    {
        ShowBusy(true, noticeId, normalId);
        return ScopeExit([=, this] { ShowBusy(false, noticeId, normalId); });
    }

    // A text as it is, ready to be shown; an id is loaded with its placeholders replaced. The colour is a rich edit's
    // background. False when the control is missing, or is a rich edit and the text empty.
    bool SetControlText(int controlId, const std::wstring& text, int backgroundColor = COLOR_BTNFACE) const;
    bool SetControlText(int controlId, UINT textId, int backgroundColor = COLOR_BTNFACE) const;
    // A bold font, which lives as long as the page.
    bool SetControlFont(int controlId, int points, const wchar_t* face);

    // Message boxes over the page, under the wizard's title.
    int ShowMessage(const std::wstring& text, ErrorSeverity severity = SeverityInformation, UINT type = MB_OK) const;
    void ShowError(const CHvError& error) const;
    // Yes or No, where No is the default because Yes gives something up.
    [[nodiscard]] bool Confirm(UINT questionId, ErrorSeverity severity = SeverityWarning) const;

    // --- From the toolkit. A page that overrides one of these calls it.

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnQueryCancel() override;
    void OnWizardBack() override;
    void OnWizardNext() override;
    void OnHelp() override { Sheet().OnHelp(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnException(HRESULT code) override;

private:
    [[nodiscard]] bool IsLastPage() const;
    void FitHostedControls() const;
    void ShowBusy(bool busy, int noticeId, int normalId) const;
    void PaintWatermark(HDC dc) const;

    PageContext m_context;
    WizardPageId m_id;
    DWORD m_helpTopic;
    bool m_enabled = true;
    std::vector<UniqueFont> m_fonts;
};

// The face and size of the titles on the first and the last page.
constexpr const wchar_t* kTitleFace = L"Verdana Bold";
constexpr int kTitlePoints = 12;
