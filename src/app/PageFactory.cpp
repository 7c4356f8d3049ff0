#include "app/PageFactory.h"

#include "pages/BUKSetPwdPage.h"
#include "pages/ConfirmBUKPage.h"
#include "pages/FinishPage.h"
#include "pages/StartPage.h"

std::unique_ptr<CCustPropPage> CreatePage(const PageContext& context, WizardPageId id)
{
    using enum WizardPageId;
    switch (id)
    {
    case Start:
        return std::make_unique<CStartPage>(context);
    case NewUserPassword:
    case ChangedPassword:
        return std::make_unique<CBUKSetPwdPage>(context, id);
    case ConfirmUserKey:
        return std::make_unique<CConfirmBUKPage>(context);
    case Finish:
        return std::make_unique<CFinishPage>(context);
    default:
        return nullptr;
    }
}
