// The user's S/MIME settings. They live in the provider's records, and last only once the collection has been saved.
#pragma once

#include "com/ManagementProvider.h"
#include "toolkit/Com.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// Typed access to one record. Items that are attached to the same record see each other's writes.
//
// An accessor answers false when the record lacks the value or the provider refuses, and a getter then leaves its
// argument alone. A value of another type reads as empty or 0; a number may come in any integer type, and is written
// back in the type that it came in. An item without a record raises ComError(E_POINTER).
class CSMIMESettingItem
{
public:
    CSMIMESettingItem() = default;
    CSMIMESettingItem(const CSMIMESettingItem&) = delete;
    CSMIMESettingItem& operator=(const CSMIMESettingItem&) = delete;
    virtual ~CSMIMESettingItem() = default;

    virtual void Attach(ComPtr<IMgtPrvRecord> record);

    [[nodiscard]] bool GetEmailAddress(std::wstring& text) const { return Get(SMIMEField::EmailAddress, text); }
    [[nodiscard]] bool GetSettingsName(std::wstring& text) const { return Get(SMIMEField::SettingsName, text); }
    [[nodiscard]] bool GetFlags(LONG& flags) const { return Get(SMIMEField::Flags, flags); }
    [[nodiscard]] bool GetEncryptThumbprint(std::wstring& text) const
    {
        return Get(SMIMEField::EncryptThumbprint, text);
    }
    [[nodiscard]] bool GetSignThumbprint(std::wstring& text) const { return Get(SMIMEField::SignThumbprint, text); }
    [[nodiscard]] bool GetOptions(LONG& options) const { return Get(SMIMEField::Options, options); }

    [[nodiscard]] bool SetEmailAddress(std::wstring_view text) { return Set(SMIMEField::EmailAddress, text); }
    [[nodiscard]] bool SetSettingsName(std::wstring_view text) { return Set(SMIMEField::SettingsName, text); }
    [[nodiscard]] bool SetFlags(LONG flags) { return Set(SMIMEField::Flags, flags); }
    [[nodiscard]] bool SetEncryptThumbprint(std::wstring_view text) { return Set(SMIMEField::EncryptThumbprint, text); }
    [[nodiscard]] bool SetSignThumbprint(std::wstring_view text) { return Set(SMIMEField::SignThumbprint, text); }
    [[nodiscard]] bool SetOptions(LONG options) { return Set(SMIMEField::Options, options); }

    // Why the last accessor that answered false did: the provider's refusal, or E_UNEXPECTED for a value that the
    // record lacks or holds in another type.
    [[nodiscard]] HRESULT GetLastFailure() const { return m_lastFailure; }

protected:
    [[nodiscard]] virtual bool Read(SMIMEField field, Variant& value) const;
    [[nodiscard]] virtual bool Write(SMIMEField field, Variant value);

private:
    [[nodiscard]] bool Get(SMIMEField field, std::wstring& text) const;
    [[nodiscard]] bool Get(SMIMEField field, LONG& number) const;
    [[nodiscard]] bool Set(SMIMEField field, std::wstring_view text) { return Write(field, Variant::FromText(text)); }
    [[nodiscard]] bool Set(SMIMEField field, LONG number) { return Write(field, Variant::FromLong(number)); }

    [[nodiscard]] bool Failed(HRESULT result) const;

    ComPtr<IMgtPrvRecord> m_record;
    mutable HRESULT m_lastFailure = E_UNEXPECTED;
};

// Settings without a provider, for the modes that have none. What has not been set reads as a sample.
class CSMIMESettingItemDummy : public CSMIMESettingItem
{
public:
    void Attach(ComPtr<IMgtPrvRecord>) override {}

protected:
    bool Read(SMIMEField field, Variant& value) const override;
    bool Write(SMIMEField field, Variant value) override;

private:
    std::array<Variant, kSMIMEFieldCount> m_values;
};

// The thumbprints by which settings name their two certificates.
struct SMIMEThumbprints
{
    // Raises E_UNEXPECTED when one cannot be read: taken for empty, it would make a certificate look unused.
    [[nodiscard]] static SMIMEThumbprints Of(const CSMIMESettingItem& item);

    [[nodiscard]] bool Has(const std::wstring& thumbprint) const { return encrypt == thumbprint || sign == thumbprint; }
    bool operator==(const SMIMEThumbprints&) const = default;

    std::wstring encrypt;
    std::wstring sign;
};

// For those who cannot go on without an access to the settings: raises E_UNEXPECTED when it failed, or with an item,
// the code of its last failure.
void RequireAccess(bool succeeded);
void RequireAccess(bool succeeded, const CSMIMESettingItem& item);

// The provider's collection and its records, in the provider's order.
class CSMIMESettingCollection
{
public:
    // Raises what fails, also an enumerator that fails half-way.
    void Load(const ComPtr<IMgtPrvCollection>& collection);

    [[nodiscard]] size_t GetCount() const { return m_records.size(); }
    // Both attach the item, or answer a failure and leave it alone: false, or the provider's code. There is only ever
    // one new record.
    [[nodiscard]] bool GetItem(size_t index, CSMIMESettingItem& item) const;
    [[nodiscard]] HRESULT AddNew(CSMIMESettingItem& item);
    [[nodiscard]] bool ClearItem(size_t index) const;

    // What the provider wants back to save the settings. Empty before Load.
    [[nodiscard]] const ComPtr<IMgtPrvCollection>& GetInterface() const { return m_collection; }

    // Visits an item of its own for each record.
    template <typename Visit>
    void ForEachItem(Visit&& visit) const
    {
        for (const ComPtr<IMgtPrvRecord>& record : m_records)
        {
            const auto item = std::make_shared<CSMIMESettingItem>();
            item->Attach(record);
            visit(item);
        }
    }

private:
    ComPtr<IMgtPrvCollection> m_collection;
    std::vector<ComPtr<IMgtPrvRecord>> m_records;
    ComPtr<IMgtPrvRecord> m_newRecord;
};
