#pragma once

#include "shell/CustPropPage.h"

// The welcome, and the one place where a user agrees to give up their old key.
class CStartPage : public CCustPropPage
{
public:
    explicit CStartPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
};
