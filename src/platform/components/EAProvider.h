#pragma once

#include "base/ProtectedBuffer.h"
#include "platform/components/EAProviderBase.h"

#include <optional>

// Adds to a module's run the user's record on the device, and the secret that comes of it.
class CEAProvider : public CEAProviderBase
{
public:
    // Approves the module's file and makes the module; raises what fails. A new user has no ids yet.
    explicit CEAProvider(const std::wstring& deviceId, std::wstring groupId = {}, std::wstring recordId = {})
        : CEAProviderBase(deviceId, std::move(groupId), std::move(recordId))
    {
    }

    // Each id is set once: E_UNEXPECTED when there is one already.
    [[nodiscard]] HRESULT CreateId(bool reset = false);
    [[nodiscard]] HRESULT CreateSecondId();
    [[nodiscard]] HRESULT SetRecordId(const std::wstring& id);
    [[nodiscard]] const std::wstring& GetRecordId() const { return m_recordId; }

    // Keeps the backup passphrase, in place of any earlier one.
    [[nodiscard]] HRESULT AppendData(const SecretString& passphrase);

    // From the ids, the passphrase and the run, as far as there are any. A failure leaves the secret as it was.
    [[nodiscard]] HRESULT ComputeSecret(SecretString& secret);
    // Tells the provider that a secret has served.
    [[nodiscard]] static HRESULT HandBackSecret(const SecretString& secret);

    // Raise their failures. Room is made only by giving up one of the user's own records, never the only one.
    [[nodiscard]] bool HasFreeRecordSlot() const;
    [[nodiscard]] bool CanMakeRoom() const;
    // Writes the user's record. A full device gives up an old one only when the user has confirmed that, and is
    // kDeviceFull otherwise.
    [[nodiscard]] HRESULT Enroll(bool confirmed);
    // Whether Enroll has written the record in work that is not settled yet: neither kept by a commit, nor removed, nor
    // left to a later run.
    [[nodiscard]] bool HasEnrolled() const { return m_enrolled; }
    // The record is no longer this work's to take back.
    void SettleEnrolled() { m_enrolled = false; }
    // Whether Enroll has given up an old record to make room, also where it then failed to write its own.
    [[nodiscard]] bool HasGivenUpRecord() const { return m_gaveUpRecord; }
    // Removes the record that Enroll wrote, for work that is undone. A record that was given up to make room for it
    // stays given up.
    [[nodiscard]] HRESULT RemoveEnrolled();
    // Raises its failure.
    [[nodiscard]] bool HoldsRecord(const std::wstring& id) const;
    // Takes a record off the device: S_FALSE when the device holds none of that id.
    [[nodiscard]] HRESULT RemoveRecord(const std::wstring& id) const;

private:
    [[nodiscard]] ComPtr<IEAModuleRecords> GetRecordsInterface() const;
    [[nodiscard]] GUID Group() const;
    [[nodiscard]] std::vector<std::wstring> ListAllRecords() const;
    [[nodiscard]] std::vector<std::wstring> ListOwnRecords() const;
    [[nodiscard]] std::optional<std::wstring> FindRecordToGiveUp() const;
    void RemoveLastRecord() const;

    [[nodiscard]] Variant CopyPassphrase();
    [[nodiscard]] SecretBytes DigestPassphrase();

    bool m_groupIsNew = false; // and so holds no records
    bool m_hasPassphrase = false;
    bool m_enrolled = false;
    bool m_gaveUpRecord = false;
    CProtectedBuffer m_passphrase;
};
