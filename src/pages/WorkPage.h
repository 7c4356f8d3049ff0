#pragma once

#include "platform/provider/MgtPrvTransaction.h"
#include "shell/CustPropPage.h"

#include <functional>

// A page whose Next changes the platform, inside a provider transaction.
class CWorkPage : public CCustPropPage
{
protected:
    using CCustPropPage::CCustPropPage;

    // A failure is shown at once and not queued, so that the page stays and the user can try again.
    [[nodiscard]] bool BeginOrTell(CMgtPrvTransaction& transaction, TransactionKind kind) const;

    // Runs the steps. An exception counts as their failure, and queues its code when no failure is queued yet.
    [[nodiscard]] bool RunGuarded(const std::function<bool()>& steps) const;

    // The steps on a device. The first asks before a full one gives up a record, and raises its failure.
    [[nodiscard]] bool ConfirmRoomOnDevice() const;
    // Gives the record that a new device is to hold its ids, and works out the secret that goes with it.
    [[nodiscard]] bool PrepareNewRecord() const;
    // Writes that record, noted until it is settled.
    [[nodiscard]] bool WriteNewRecord() const;
    // Writes the record that the user has to a further device.
    [[nodiscard]] bool CopyRecordToDevice() const;
    // After a rollback: removes the record that the device was given in it, which now stands for nothing. That is only
    // so once the key is back as it was before the work (keyIsBack). One that stays is told on the finish page.
    void RemoveNewRecord(bool keyIsBack) const;
};
