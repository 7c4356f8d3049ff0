#include "pages/WorkPage.h"

#include "resource/Common.h"

bool CWorkPage::BeginOrTell(CMgtPrvTransaction& transaction, TransactionKind kind) const
{
    const bool begun = transaction.Begin(kind);
    if (!begun)
    {
        Data().ShowLastError(IDS_WIZARD_TITLE, true, Sheet().Handle());
    }
    return begun;
}

bool CWorkPage::RunGuarded(const std::function<bool()>& steps) const
{
    bool succeeded = false;
    if (FAILED(ResultOf([&] { succeeded = steps(); })) && !Data().HasErrors())
    {
        Data().AddError({E_UNEXPECTED, ErrorSourceSystem});
    }
    return succeeded;
}
