#include "pages/WorkPage.h"

#include "resource/Common.h"
#include "resource/Devices.h"
#include "resource/Finish.h"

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
    // The code that the exception carries is what failed: a call that raised it, and queued nothing.
    if (const HRESULT result = ResultOf([&] { succeeded = steps(); }); FAILED(result) && !Data().HasErrors())
    {
        Data().AddError({result, ErrorSourceProvider});
    }
    return succeeded;
}

bool CWorkPage::ConfirmRoomOnDevice() const
{
    if (!Data().RemoveUnsettledRecord())
    {
        return false;
    }
    if (Data().IsModuleReady())
    {
        return true;
    }
    if (!Data().CanMakeRoomOnModule())
    {
        return false;
    }
    const bool confirmed = Confirm(IDS_DEVICE_FULL_QUESTION);
    Data().SetModuleConfirmed(confirmed);
    return confirmed;
}

bool CWorkPage::PrepareNewRecord() const
{
    CData& data = Data();
    if (!data.PassPassphraseToModule() || !data.CreateModuleId() || !data.CreateModuleSecondId())
    {
        return false;
    }
    data.NoteNewRecord();
    return data.GetModuleSecret();
}

bool CWorkPage::CopyRecordToDevice() const
{
    CData& data = Data();
    return data.PassPassphraseToModule() && data.SetModuleData() && data.StartModuleEnrollment();
}

void CWorkPage::RemoveNewRecord() const
{
    CData& data = Data();
    if (data.HasEnrolledRecord() && !data.RemoveEnrolledRecord())
    {
        // Its note stays, so that the next run on the device takes it away.
        data.AddLeftBehind(LoadText(IDS_LEFT_DEVICE_RECORD));
        return;
    }
    data.SettleNewRecord();
}
