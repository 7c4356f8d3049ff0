#pragma once

#include "pages/FinishSummary.h"
#include "shell/CustPropPage.h"

// The last page of every run: what was done, or what went wrong.
class CFinishPage : public CCustPropPage
{
public:
    explicit CFinishPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    bool OnWizardFinish() override;
    Handled OnNotify(NMHDR& notification) override;

private:
    [[nodiscard]] RunOutcome GetOutcome() const;
    void ShowSummary(const FinishSummary& summary) const;
    void OfferRestart() const;
};
