// The user's secure drives. Each is known by its letter.
#include "standins/provider/Interfaces.h"

#include "com/SecureDrive.h"
#include "standins/common/Drives.h"

namespace
{
// Everything here goes through the shared session, so a caller inside a transaction sees its own
// uncommitted marks. RunOperation is the exception: it writes to the store itself.
class CDrives : public ProviderObject<IMgtPrvPSD>
{
public:
    using ProviderObject::ProviderObject;

    STDMETHODIMP GetDrives(LONG, IDispatch** collection) noexcept override
    {
        return Journaled(L"PSD.GetDrives",
                         [&] { *collection = MakeStringCollection(ListDrives(m_session->Read())).Detach(); });
    }

    STDMETHODIMP SetPassword(BSTR secret, BSTR item, LONG a, LONG b) noexcept override
    {
        return Journaled(Format(L"PSD.SetPassword %s %d %d", ViewOf(item), a, b), [&] {
            // A loaded drive is refused before the secret is looked at, so this refusal adds
            // nothing to the count of wrong secrets.
            Require(!Has(item, DriveMark::Loaded), HRESULT_FROM_WIN32(ERROR_DRIVE_LOCKED));
            m_session->RequireSecretOrDevice(ViewOf(secret));
            // Needs an open transaction, and the mark reaches the store only with the commit. The
            // secret has been tested by then, so a wrong one is counted even if no transaction is
            // open.
            m_session->Change([&](Values& state) { SetDriveMark(state, Letter(item), DriveMark::TakenOver, true); });
        });
    }

    STDMETHODIMP RunOperation(BSTR item, LONG operation) noexcept override
    {
        // No rollback loads a drive again.
        return Journaled(Format(L"PSD.RunOperation %s %d", ViewOf(item), operation), [&] {
            Require(operation == DriveOperation::Unload);
            Require(!Has(item, DriveMark::InUse), HRESULT_FROM_WIN32(ERROR_DRIVE_LOCKED));
            const std::wstring letter = Letter(item);
            // Written to the store at once and not to the session's changes. It therefore needs no
            // transaction, and other connections see it straight away.
            ProviderStore().Update([&](Values& state) { SetDriveMark(state, letter, DriveMark::Loaded, false); });
        });
    }

    STDMETHODIMP GetProperty(BSTR item, LONG id, VARIANT* value) noexcept override
    {
        return Journaled(Format(L"PSD.GetProperty %s %d", ViewOf(item), id), [&] {
            if (id == DriveProperty::Loaded || id == DriveProperty::InUse)
            {
                const bool isSet = Has(item, id == DriveProperty::Loaded ? DriveMark::Loaded : DriveMark::InUse);
                // An unset mark is answered with 1, not with 0, so a caller has to compare with
                // DriveProperty::Yes and not test for nonzero.
                constexpr DWORD kNo = 1;
                *value = AnswerNumber(isSet ? static_cast<DWORD>(DriveProperty::Yes) : kNo, VT_INT, m_session->Read())
                             .Detach();
                return;
            }
            Require(id == DriveProperty::Letter || id == DriveProperty::Label);
            // The label is the first entry of the drive's list; at() throws if that list is empty.
            // The letter is answered with a colon, so drive "S" gives "S:".
            const std::wstring label = m_session->Read().List(ProviderKey::Drive(Letter(item))).at(0);
            *value = Variant::FromText(id == DriveProperty::Label ? label : Letter(item) + L':').Detach();
        });
    }

    STDMETHODIMP GetFlags(BSTR item, BSTR, LONG, LONG* flags) noexcept override
    {
        return Journaled(Format(L"PSD.GetFlags %s", ViewOf(item)),
                         [&] { *flags = Has(item, DriveMark::Foreign) ? 0 : DriveFlag::FollowsCertificate; });
    }

    STDMETHODIMP Slot7() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot9() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot10() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot13() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot14() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot16() noexcept override { return E_NOTIMPL; }

private:
    // Refuses a letter that has no entry in the state. The other methods pass their item through
    // here, directly or by way of Has, before they use it as a drive.
    [[nodiscard]] std::wstring Letter(BSTR item) const
    {
        Require(m_session->Read().contains(ProviderKey::Drive(ViewOf(item))), HRESULT_FROM_WIN32(ERROR_INVALID_DRIVE));
        return std::wstring(ViewOf(item));
    }

    // An unknown drive throws in Letter, so false means that the drive exists and lacks the mark.
    [[nodiscard]] bool Has(BSTR item, const wchar_t* mark) const
    {
        return HasDriveMark(m_session->Read(), Letter(item), mark);
    }
};
} // namespace

ComPtr<IMgtPrvPSD> MakeDrives(SharedSession session)
{
    return MakeCom<CDrives>(std::move(session));
}
