#pragma once

#include "pages/WorkPage.h"

// On Next, writes the user's record to a second smart card.
class CWriteAdditionalPage : public CWorkPage
{
public:
    explicit CWriteAdditionalPage(const PageContext& context);

protected:
    void InitPage(bool first) override;
    NextResult OnNext() override;
};
