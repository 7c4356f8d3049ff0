// Wizard 97 sheets and their pages.
#pragma once

#include "toolkit/Dialog.h"

#include <vector>

// One page of a wizard. Its window is made when it is first shown and lives as long as the sheet's.
class CPropertyPage : public CDialog
{
public:
    // An exterior page, the first or the last, has no header band.
    CPropertyPage(UINT templateId, std::wstring caption, bool hasHeader);

    [[nodiscard]] bool HasHeader() const { return m_hasHeader; }

    // The sheet that paints the header band draws these too: not every comctl32 can change a subtitle.
    [[nodiscard]] const std::wstring& GetHeaderTitle() const { return m_headerTitle; }
    [[nodiscard]] const std::wstring& GetHeaderSubtitle() const { return m_headerSubtitle; }
    void SetHeaderTitle(std::wstring title);
    void SetHeaderSubtitle(std::wstring subtitle);

protected:
    // False refuses what the user asked for.
    virtual bool OnSetActive() { return true; }
    virtual bool OnQueryCancel() { return true; }
    virtual bool OnWizardFinish() { return true; }

    // The sheet never turns a page by itself: these call SetActivePage, or the page stays.
    virtual void OnWizardBack() = 0;
    virtual void OnWizardNext() = 0;
    virtual void OnHelp() = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT AnswerAfterException(UINT message, LPARAM lParam) noexcept override;

private:
    friend class CPropertySheet;

    static INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    [[nodiscard]] PROPSHEETPAGEW Describe();
    [[nodiscard]] Handled OnSheetNotification(UINT code);
    void RedrawHeader() const;

    std::wstring m_caption;
    std::wstring m_headerTitle;
    std::wstring m_headerSubtitle;
    bool m_hasHeader;
};

// A wizard. It runs in a message loop of its own, so that PreTranslateMessage works for it and its controls.
class CPropertySheet : public CWnd
{
public:
    // The sheet's own controls.
    static constexpr int kBackButton = 12323;
    static constexpr int kNextButton = 12324;
    static constexpr int kFinishButton = 12325;
    static constexpr int kHeaderDivider = 12327;

    explicit CPropertySheet(std::wstring caption) : m_caption(std::move(caption)) {}

    // Shows the wizard until it is finished or cancelled, or the thread is told to quit. False: it could not be made.
    [[nodiscard]] bool DoModal();

    [[nodiscard]] int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // -1 for none. While a page is being activated, the active one may still be the page before it.
    [[nodiscard]] int IndexOf(const CPropertyPage& page) const;
    [[nodiscard]] int GetActiveIndex() const;
    [[nodiscard]] CPropertyPage* GetActivePage() const;
    void SetActivePage(int index) const;

    // PSWIZB_ flags. They take effect once the current message is done, after the sheet's own choice.
    void SetWizardButtons(DWORD buttons) const;

protected:
    // The page must outlive DoModal.
    void AddPage(CPropertyPage& page) { m_pages.push_back(&page); }

    // The window exists, and no page does yet.
    virtual void OnInitDialog() {}
    // Once, when the first page has been shown and painted, and no message waits.
    virtual void OnFirstIdle() {}
    bool PreTranslateMessage(MSG& message) override;

private:
    static int CALLBACK Callback(HWND sheet, UINT message, LPARAM lParam) noexcept;
    void RunMessageLoop();

    std::wstring m_caption;
    std::vector<CPropertyPage*> m_pages;
};
