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
    return data.PassPassphraseToModule() && data.CreateModuleId() && data.CreateModuleSecondId() &&
           data.GetModuleSecret();
}

// A run that is ended before this leaves no record, and so no note that could never be settled.
bool CWorkPage::WriteNewRecord() const
{
    Data().NoteNewRecord();
    return Data().StartModuleEnrollment();
}

bool CWorkPage::CopyRecordToDevice() const
{
    CData& data = Data();
    return data.PassPassphraseToModule() && data.SetModuleData() && data.StartModuleEnrollment();
}

void CWorkPage::RemoveNewRecord(bool keyIsBack) const
{
    CData& data = Data();
    if (!data.HasEnrolledRecord())
    {
        data.SettleNewRecord();
        return;
    }
    // A key that is not back as it was may still need the record.
    if (keyIsBack && data.RemoveEnrolledRecord())
    {
        data.SettleNewRecord();
        return;
    }
    // Its note stays, so that the next run on the device asks the provider again and takes the record away.
    data.LeaveNewRecord();
    data.AddLeftBehind(LoadText(keyIsBack ? IDS_LEFT_DEVICE_RECORD : IDS_LEFT_DEVICE_RECORD_KEPT));
}
