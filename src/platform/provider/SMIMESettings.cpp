#include "platform/provider/SMIMESettings.h"

namespace
{
Variant SampleOf(SMIMEField field)
{
    switch (field)
    {
    case SMIMEField::EmailAddress:
        return Variant::FromText(L"someone@example.com");
    case SMIMEField::SettingsName:
        return Variant::FromText(L"Secure S/MIME");
    case SMIMEField::Flags:
        return Variant::FromLong(SMIMEFlag::Active | SMIMEFlag::Default);
    case SMIMEField::EncryptThumbprint:
        return Variant::FromText(L"EncryptDummyThumbprint");
    case SMIMEField::SignThumbprint:
        return Variant::FromText(L"SignDummyThumbprint");
    case SMIMEField::Options:
        break;
    }
    return {};
}

// A number goes back in the type in which the record holds it, or a provider that knows only that type would refuse it.
// Its bits go back as they came, so that flags held unsigned keep their highest bit.
bool InTypeOf(const Variant& old, Variant& value)
{
    const std::optional<DWORD> bits = value.AsInteger();
    if (!bits || value.Type() == old.Type() || !old.AsInteger())
    {
        return true;
    }
    std::optional<Variant> typed = Variant::FromInteger(*bits, old.Type());
    if (!typed)
    {
        return false;
    }
    value = std::move(*typed);
    return true;
}
} // namespace

// --- Items

void CSMIMESettingItem::Attach(ComPtr<IMgtPrvRecord> record)
{
    m_record = std::move(record);
}

bool CSMIMESettingItem::Failed(HRESULT result) const
{
    m_lastFailure = FAILED(result) ? result : m_lastFailure;
    return FAILED(result);
}

bool CSMIMESettingItem::Read(SMIMEField field, Variant& value) const
{
    const auto index = static_cast<LONG>(field);
    LONG count = 0;
    return !Failed(m_record->GetCount(&count)) && !Failed(index < count ? S_OK : E_UNEXPECTED) &&
           !Failed(m_record->GetValue(index, 0, value.Put()));
}

bool CSMIMESettingItem::Write(SMIMEField field, Variant value)
{
    Variant old;
    return Read(field, old) && !Failed(InTypeOf(old, value) ? S_OK : E_UNEXPECTED) &&
           !Failed(m_record->SetValue(static_cast<LONG>(field), value.Get(), 0));
}

bool CSMIMESettingItem::Get(SMIMEField field, std::wstring& text) const
{
    Variant value;
    if (!Read(field, value))
    {
        return false;
    }
    text = value.AsText().value_or(L"");
    return true;
}

bool CSMIMESettingItem::Get(SMIMEField field, LONG& number) const
{
    Variant value;
    if (!Read(field, value))
    {
        return false;
    }
    number = static_cast<LONG>(value.AsNumber().value_or(0));
    return true;
}

bool CSMIMESettingItemDummy::Read(SMIMEField field, Variant& value) const
{
    const Variant& held = m_values.at(static_cast<size_t>(field));
    const bool isSet = !held.AsText().value_or(L"").empty() || held.AsNumber().value_or(0) != 0;
    const Variant sample = SampleOf(field);
    return SUCCEEDED(VariantCopy(value.Put(), const_cast<VARIANT*>(&(isSet ? held : sample).Get())));
}

bool CSMIMESettingItemDummy::Write(SMIMEField field, Variant value)
{
    m_values.at(static_cast<size_t>(field)) = std::move(value);
    return true;
}

SMIMEThumbprints SMIMEThumbprints::Of(const CSMIMESettingItem& item)
{
    SMIMEThumbprints thumbprints;
    RequireAccess(item.GetEncryptThumbprint(thumbprints.encrypt) && item.GetSignThumbprint(thumbprints.sign), item);
    return thumbprints;
}

void RequireAccess(bool succeeded)
{
    ThrowIfFailed(succeeded ? S_OK : E_UNEXPECTED);
}

void RequireAccess(bool succeeded, const CSMIMESettingItem& item)
{
    ThrowIfFailed(succeeded ? S_OK : item.GetLastFailure());
}

// --- The collection

void CSMIMESettingCollection::Load(const ComPtr<IMgtPrvCollection>& collection)
{
    m_collection = collection;
    ComPtr<IUnknown> enumerator;
    ThrowIfFailed(m_collection->GetEnumerator(enumerator.Put()));
    const auto elements = enumerator.As<IEnumVARIANT>();

    m_records.clear();
    ForEachElement(elements, [this](const Variant& element) {
        ThrowIfFailed(element.Type() == VT_DISPATCH ? S_OK : E_FAIL);
        m_records.push_back(element.AsObject().As<IMgtPrvRecord>());
    });
}

bool CSMIMESettingCollection::GetItem(size_t index, CSMIMESettingItem& item) const
{
    if (index >= m_records.size())
    {
        return false;
    }
    item.Attach(m_records[index]);
    return true;
}

HRESULT CSMIMESettingCollection::AddNew(CSMIMESettingItem& item)
{
    if (!m_newRecord)
    {
        const HRESULT added = m_collection->AddRecord(kSMIMEFieldCount, m_newRecord.Put());
        if (FAILED(added) || !m_newRecord)
        {
            m_newRecord.Reset();
            return FAILED(added) ? added : E_POINTER;
        }
    }
    item.Attach(m_newRecord);
    return S_OK;
}

bool CSMIMESettingCollection::ClearItem(size_t index) const
{
    CSMIMESettingItem item;
    return GetItem(index, item) && item.SetEmailAddress({}) && item.SetEncryptThumbprint({}) &&
           item.SetSignThumbprint({}) && item.SetSettingsName({}) && item.SetFlags(0) && item.SetOptions(0);
}
