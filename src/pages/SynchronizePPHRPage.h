#pragma once

#include "shell/CustPropPage.h"

// Tells the user which pending change the next pages will carry out. There is nothing to choose.
class CSynchronizePPHRPage : public CCustPropPage
{
public:
    explicit CSynchronizePPHRPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;

private:
    void ShowChange(int buttonId, UINT textId, bool pending) const;
};
