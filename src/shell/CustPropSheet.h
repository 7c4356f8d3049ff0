#pragma once

#include "platform/wizard/PageSwitch.h"
#include "shell/ToolTipWnd.h"
#include "toolkit/Handles.h"
#include "toolkit/PropertySheet.h"

#include <array>
#include <memory>
#include <optional>

class CCustPropPage;

enum class Direction
{
    Back = 0,
    Next = 1,
};

// The sheet as its pages know it: they switch each other on and off by id, and it shows which step the run has reached.
class CCustPropSheet : public CPropertySheet, public PageSwitch
{
public:
    // The watermark stays the caller's.
    CCustPropSheet(std::wstring caption, HBITMAP watermark);
    ~CCustPropSheet() override;

    void EnablePage(WizardPageId id, bool enable) override;
    void EnablePages(std::initializer_list<WizardPageId> ids, bool enable);
    [[nodiscard]] bool IsPageEnabled(WizardPageId id) const;
    [[nodiscard]] bool HasPage(WizardPageId id) const;
    // The lowest id, wherever it stands in the run.
    [[nodiscard]] bool IsFirstPage(WizardPageId id) const;

    // Shows the nearest page that is switched on, counting from the given index plus the page offset. False when there
    // is none, and then the page and the offset stay.
    bool MoveToEnabledPage(int from, Direction direction);
    // The next move leaps over that many pages more.
    void SetPageOffset(int offset) { m_pageOffset = offset; }
    [[nodiscard]] int GetPageOffset() const { return m_pageOffset; }
    void SetDirection(Direction direction) { m_direction = direction; }
    [[nodiscard]] Direction GetDirection() const { return m_direction; }

    // While busy, the buttons are off, the cursor says to wait, and the wizard cannot be cancelled or closed.
    void SetBusy(bool busy);
    [[nodiscard]] bool IsBusy() const { return m_busy; }

    void SetHelpId(DWORD topic) { m_helpId = topic; }
    virtual void ShowHelp(DWORD topic) = 0;
    void OnHelp() { ShowHelp(m_helpId); }

    // The position of a page's step among the run's steps, or -1.
    [[nodiscard]] int GetStepIndex(WizardPageId id) const;
    // False when the image is missing.
    [[nodiscard]] bool UpdateHeaderImage(int stepIndex);
    [[nodiscard]] static UINT GetStepBitmapId(int stepCount, bool manyColors);
    [[nodiscard]] HBITMAP GetWatermark() const { return m_watermark; }

    // While on, the first window that takes the activation from the sheet gets it back whenever the sheet is activated.
    void SetActivationHandBack(bool on);

    // Only recorded: nothing reads it back, and the outcome of a run is on CData's error list.
    void SetResult(HRESULT result) { m_result = result; }

protected:
    // In the order of the run.
    void AddPage(std::unique_ptr<CCustPropPage> page);

    [[nodiscard]] virtual UINT GetIconId() const = 0;
    // 0 for a page that is part of no step.
    [[nodiscard]] virtual UINT GetStepCaptionId(WizardPageId id) const = 0;
    [[nodiscard]] virtual std::vector<UINT> BuildStepList() const = 0;
    [[nodiscard]] virtual bool CanEndSession() const { return true; }

    void OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(MSG& message) override;

    std::wstring m_helpFile; // empty: there is no help

private:
    enum class ButtonMode
    {
        Set,
        SaveAndSet,
        Restore,
    };
    static constexpr std::array kButtons{kBackButton, kNextButton, IDCANCEL, IDHELP};

    [[nodiscard]] CCustPropPage* FindPage(WizardPageId id) const;
    void EnableWizardButtons(bool enable, ButtonMode mode);
    void UpdateHelpButton() const;
    void OnButtonsChanged();
    void RescueFocus() const;
    void PrepareSteps();
    [[nodiscard]] std::optional<RECT> GetHeaderBand() const;
    void PaintHeader(HDC dc, const RECT& band) const;
    [[nodiscard]] Handled OnCtlColor(HDC dc, HWND control) const;
    [[nodiscard]] Handled OnEndSession(UINT message, WPARAM wParam, LPARAM lParam) const;
    void OnActivate(WPARAM state, HWND other);

    std::vector<std::unique_ptr<CCustPropPage>> m_pages;
    Direction m_direction = Direction::Next;
    int m_pageOffset = 0;
    HRESULT m_result = S_OK;
    DWORD m_helpId = 0;
    HICON m_icon = nullptr;

    bool m_busy = false;
    std::array<bool, kButtons.size()> m_savedButtons{};
    HWND m_focusBeforeBusy = nullptr;

    bool m_handBack = false;
    HWND m_handBackTo = nullptr;

    HBITMAP m_watermark;
    UniqueBitmap m_headerImage;
    UniqueFont m_titleFont;
    std::optional<int> m_stepCount; // known from the first page with a header on
    CToolTipWnd m_toolTip;
};
