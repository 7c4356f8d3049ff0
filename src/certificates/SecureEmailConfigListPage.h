#pragma once

#include "certificates/EmailRows.h"
#include "shell/CustPropPage.h"
#include "toolkit/ListCtrl.h"

// The type of the page's list. It adds nothing to a plain one.
class CConfigListCtrl : public CListCtrl
{
};

// Lists the user's secure e-mail configurations, and asks whether to add one, change one or delete one.
class CSecureEmailConfigListPage : public CCustPropPage
{
public:
    explicit CSecureEmailConfigListPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
    Handled OnNotify(NMHDR& notification) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PrepareList();
    void FillList();
    void SelectRecord() const;
    void OnItemChangedList(const NMLISTVIEW& change);
    void OnReselectItem() const;

    [[nodiscard]] bool HasSomethingToAskAbout(const CSecureEmailConfigInfo& addressConfig) const;
    [[nodiscard]] bool ConfirmDeletion() const;

    CConfigListCtrl m_list;
    std::vector<EmailRow> m_rows; // in the list's order
    std::optional<int> m_rememberedRow;
};
