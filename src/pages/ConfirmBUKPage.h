#pragma once

#include "pages/WorkPage.h"

class CFileRollback;

// Says what is about to happen to the user key and, on Next, does it.
class CConfirmBUKPage : public CWorkPage
{
public:
    explicit CConfirmBUKPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;

private:
    void ShowNotice();
    void ShowSummary();
    [[nodiscard]] bool HasMoreToOffer();

    // The work. A step that fails has queued its error, or has told the user itself.
    [[nodiscard]] bool CreateWithResetFile();
    void UndoResetFile(CFileRollback& file, const std::wstring& path) const;
    [[nodiscard]] bool CreateUserKey();
    [[nodiscard]] bool InitializeUser();
    [[nodiscard]] bool RemoveOldKey();
    [[nodiscard]] bool ReportProgress(std::initializer_list<DWORD> stages);
    // Whether no key of this try is left.
    [[nodiscard]] bool UndoNewKey();

    bool m_keyCreated = false;
};
