#include "platform/components/EAProvider.h"

#include "base/Hashing.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace
{
constexpr size_t kDigestSize = 20; // of SHA-1, which is what a device's record holds

HRESULT GenerateGuidString(std::wstring& target)
{
    return target.empty() && SUCCEEDED(NewGuidText(target)) ? S_OK : E_UNEXPECTED;
}

// Takes over a list that a module has made.
std::vector<std::wstring> AdoptIds(DWORD count, BSTR* list)
{
    const UniqueTaskMemory<BSTR*> memory(list);
    std::vector<std::wstring> ids;
    for (BSTR text : std::span(list, list ? count : 0))
    {
        Bstr id;
        *id.Put() = text;
        ids.push_back(id.Text());
    }
    return ids;
}

ComPtr<IEAExchange> CreateExchange()
{
    ComPtr<IEAExchange> exchange;
    ThrowIfFailed(MapModuleError(ResultOf([&] { exchange = CreateInstance<IEAExchange>(CLSID_EAExchangeObject); })));
    return exchange;
}
} // namespace

HRESULT CEAProvider::CreateId(bool reset)
{
    if (reset)
    {
        m_recordId.clear();
    }
    return GenerateGuidString(m_recordId);
}

HRESULT CEAProvider::CreateSecondId()
{
    const HRESULT result = GenerateGuidString(m_groupId);
    m_groupIsNew |= SUCCEEDED(result);
    return result;
}

HRESULT CEAProvider::SetRecordId(const std::wstring& id)
{
    if (id.empty() || !m_recordId.empty())
    {
        return id.empty() ? E_INVALIDARG : E_UNEXPECTED;
    }
    m_recordId = id;
    return S_OK;
}

// --- The passphrase and the secret

HRESULT CEAProvider::AppendData(const SecretString& passphrase)
{
    const HRESULT result = m_passphrase.SetData(
        {reinterpret_cast<const BYTE*>(passphrase.View().data()), passphrase.Length() * sizeof(wchar_t)});
    m_hasPassphrase |= SUCCEEDED(result);
    return result;
}

Variant CEAProvider::CopyPassphrase()
{
    std::span<BYTE> bytes;
    ThrowIfFailed(m_passphrase.Access(bytes));
    const ScopeExit close([this] { m_passphrase.Protect(); });
    return Variant::FromText({reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)});
}

SecretBytes CEAProvider::DigestPassphrase()
{
    std::span<BYTE> bytes;
    SecretBytes digest(kDigestSize);
    DWORD size = 0;
    const ScopeExit close([this] { m_passphrase.Protect(); });
    const bool digested = SUCCEEDED(m_passphrase.Access(bytes)) && HashData(CALG_SHA1, bytes, digest, size);
    ThrowIfFailed(digested ? S_OK : E_UNEXPECTED);
    return digest;
}

HRESULT CEAProvider::ComputeSecret(SecretString& secret)
{
    return ResultOf([&] {
        const ComPtr<IEAExchange> exchange = CreateExchange();
        const auto set = [&](ExchangeItem item, const Variant& value) {
            Check(exchange->SetItem(item, value.Get(), 0));
        };
        if (!m_recordId.empty())
        {
            set(ExchangeItem::RecordId, Variant::FromText(m_recordId));
        }
        if (!m_groupId.empty())
        {
            set(ExchangeItem::GroupId, Variant::FromText(m_groupId));
        }
        if (m_hasPassphrase)
        {
            set(ExchangeItem::Passphrase, CopyPassphrase());
        }
        if (HasRun())
        {
            set(ExchangeItem::Run, Variant::FromUnknown(Run().As<IUnknown>()));
        }

        Bstr computed;
        Check(exchange->Compute(0, computed.Put()));
        secret = SecretString(computed.View());
    });
}

HRESULT CEAProvider::HandBackSecret(const SecretString& secret)
{
    return ResultOf([&] { return Check(CreateExchange()->TakeBack(Bstr(secret).Get(), 0)); });
}

// --- The records

ComPtr<IEAModuleRecords> CEAProvider::GetRecordsInterface() const
{
    ComPtr<IEAModuleRecords> records = Run().TryAs<IEAModuleRecords>();
    ThrowIfFailed(records ? S_OK : E_FAIL);
    return records;
}

GUID CEAProvider::Group() const
{
    GUID group{};
    ThrowIfFailed(!m_groupId.empty() && SUCCEEDED(CLSIDFromString(m_groupId.c_str(), &group)) ? S_OK : E_UNEXPECTED);
    return group;
}

std::vector<std::wstring> CEAProvider::ListAllRecords() const
{
    DWORD count = 0;
    BSTR* list = nullptr;
    Check(GetRecordsInterface()->ListAll(&count, &list));
    return AdoptIds(count, list);
}

std::vector<std::wstring> CEAProvider::ListOwnRecords() const
{
    // A group that is new, or yet to be made, holds none.
    if (m_groupIsNew || m_groupId.empty())
    {
        return {};
    }
    const GUID group = Group();
    DWORD count = 0;
    BSTR* list = nullptr;
    const HRESULT result = GetRecordsInterface()->ListGroup(sizeof group, &group, &count, &list);
    Check(result == ModuleError::NoRecords ? S_OK : result);
    return AdoptIds(count, list);
}

bool CEAProvider::HasFreeRecordSlot() const
{
    const DWORD capacity = Query(ModuleQuery::Capacity);
    return ListAllRecords().size() < capacity;
}

bool CEAProvider::CanMakeRoom() const
{
    return FindRecordToGiveUp().has_value();
}

// Another user's record is theirs, and the user's only one may be what opens their key.
std::optional<std::wstring> CEAProvider::FindRecordToGiveUp() const
{
    const std::vector<std::wstring> own = ListOwnRecords();
    return own.size() > 1 ? std::optional(own.back()) : std::nullopt;
}

void CEAProvider::RemoveLastRecord() const
{
    const std::optional<std::wstring> victim = FindRecordToGiveUp();
    ThrowIfFailed(victim ? S_OK : kDeviceFull);
    Check(GetRecordsInterface()->Remove(Bstr(*victim).Get()));
}

HRESULT CEAProvider::Enroll(bool confirmed)
{
    return m_recordId.empty() ? E_UNEXPECTED : ResultOf([&] {
        // These come first, so that no record is given up for one that cannot be made.
        const GUID group = Group();
        const SecretBytes digest = DigestPassphrase();
        if (!HasFreeRecordSlot())
        {
            ThrowIfFailed(confirmed ? S_OK : kDeviceFull);
            RemoveLastRecord();
            m_gaveUpRecord = true;
        }
        Check(GetRecordsInterface()->Add(Bstr(m_recordId).Get(), sizeof group, &group, kDigestSize, digest.data()));
        m_enrolled = true;
    });
}

HRESULT CEAProvider::RemoveEnrolled()
{
    return !m_enrolled ? S_OK : ResultOf([this] {
        Check(GetRecordsInterface()->Remove(Bstr(m_recordId).Get()));
        m_enrolled = false;
    });
}

bool CEAProvider::HoldsRecord(const std::wstring& id) const
{
    return std::ranges::count(ListAllRecords(), id) != 0;
}

HRESULT CEAProvider::RemoveRecord(const std::wstring& id) const
{
    return ResultOf([&] { return HoldsRecord(id) ? Check(GetRecordsInterface()->Remove(Bstr(id).Get())) : S_FALSE; });
}
