// The client against a provider that knows nothing of our headers: bare tables of functions that note their slot and
// their arguments.
#include "platform/provider/MgtPrvTransaction.h"
#include "platform/provider/SMIMESettings.h"
#include "tests/support/Installation.h"

#include <cstring>

namespace
{
using Word = ULONG_PTR;
constexpr size_t kSlots = 32;
constexpr size_t kMostWords = 8;
// A VARIANT passed by value fills four places on 32-bit Windows. On 64-bit Windows it is passed by a hidden pointer.
constexpr size_t kVariantWords = sizeof(void*) == 4 ? sizeof(VARIANT) / sizeof(Word) : 1;
constexpr LONG kRoot = 0;
constexpr LONG kCollection = -2;
constexpr LONG kRecord = -3;
constexpr CLSID kProviderClass = {0xFBCD9C97, 0x72CB, 0x47BB, {0x99, 0xDD, 0x23, 0x17, 0x55, 0x14, 0x91, 0xDE}};

const std::map<LONG, unsigned long> kInterfaceIds = {
    {kRoot, 0xFBCD9CB5}, {1, 0xFBCD9CB6},  {2, 0xFBCD9CA7},     {3, 0xFBCD9CAC}, {4, 0xFBCD9C9D},
    {5, 0xFBCD9CAB},     {6, 0xFBCD9CA6},  {7, 0xFBCD9CA9},     {8, 0xFBCD9CAA}, {9, 0xFBCD9CAD},
    {10, 0xFBCD9CB1},    {11, 0xFBCD9CB7}, {0xFFFF, 0xFBCD9CB9}};

// An object whose table of functions is ours to fill. On 32-bit Windows a method clears its arguments from the stack,
// so each slot's function takes as many words as the slot is given: the test sets that before it calls.
struct Spy
{
    const Word* table;
    LONG kind;
    std::array<Word, kSlots> functions;
};

struct SeenCall
{
    LONG kind;
    size_t slot;
    std::array<Word, kMostWords> arguments;
};

std::vector<SeenCall> g_calls;
VARIANT g_written;
std::map<LONG, Spy> g_spies;
Spy* SpyOf(LONG kind);

// The VARIANT passed by value whose first place this is. The places are aligned for words only.
VARIANT VariantAt(const Word& place)
{
    VARIANT variant;
    std::memcpy(&variant, kVariantWords == 1 ? reinterpret_cast<const void*>(place) : &place, sizeof variant);
    return variant;
}

HRESULT Noted(size_t slot, Spy* self, const std::array<Word, kMostWords>& words)
{
    if (slot == 0)
    {
        const IID& id = *reinterpret_cast<const IID*>(words[0]);
        if (id == IID_IMarshal)
        {
            ComPtr<IUnknown> marshaler;
            CoCreateFreeThreadedMarshaler(nullptr, marshaler.Put());
            return marshaler->QueryInterface(id, reinterpret_cast<void**>(words[1]));
        }
        const bool known = id == IID_IUnknown || id.Data1 == kInterfaceIds.at(self->kind);
        *reinterpret_cast<Spy**>(words[1]) = known ? self : nullptr;
        return known ? S_OK : E_NOINTERFACE;
    }
    if (slot >= 7)
    {
        g_calls.push_back({self->kind, slot, words});
    }
    if (slot == 9 && self->kind == kRoot)
    {
        *reinterpret_cast<Spy**>(words[1]) = SpyOf(static_cast<LONG>(words[0]));
    }
    if (slot == 9 && self->kind == kCollection)
    {
        *reinterpret_cast<Spy**>(words[1]) = SpyOf(kRecord);
    }
    if (slot == 7 && self->kind == kRecord)
    {
        *reinterpret_cast<LONG*>(words[0]) = 6;
    }
    if (slot == 10 && self->kind == kRecord)
    {
        g_written = VariantAt(words[1]);
    }
    return S_OK;
}

template <size_t, typename T>
using Repeat = T;

template <size_t Slot, typename... Words>
HRESULT STDMETHODCALLTYPE Note(Spy* self, Words... words)
{
    return Noted(Slot, self, {words...});
}

// The spy of each slot for each number of words.
const auto kNotes = []<size_t... Slot>(std::index_sequence<Slot...>)
{
    const auto forSlot = []<size_t S, size_t... Count>(std::integral_constant<size_t, S>, std::index_sequence<Count...>)
    {
        const auto withWords = []<size_t... Place>(std::index_sequence<Place...>)
        {
            return reinterpret_cast<Word>(&Note<S, Repeat<Place, Word>...>);
        };
        return std::array{withWords(std::make_index_sequence<Count>())...};
    };
    return std::array{forSlot(std::integral_constant<size_t, Slot>(), std::make_index_sequence<kMostWords + 1>())...};
}
(std::make_index_sequence<kSlots>());

void SetWords(Spy& spy, size_t slot, size_t words)
{
    spy.functions[slot] = kNotes[slot][words];
}

// IUnknown's slots, and those that the client calls while it connects.
Spy* SpyOf(LONG kind)
{
    if (const auto known = g_spies.find(kind); known != g_spies.end())
    {
        return &known->second;
    }
    Spy& spy = g_spies[kind];
    spy.kind = kind;
    spy.table = spy.functions.data();
    for (size_t slot = 0; slot < kSlots; ++slot)
    {
        SetWords(spy, slot, 0);
    }
    SetWords(spy, 0, 2);
    if (kind == kRoot)
    {
        SetWords(spy, 8, 1);
        SetWords(spy, 9, 2);
    }
    return &spy;
}

struct SpyFactory : IClassFactory
{
    STDMETHODIMP QueryInterface(REFIID id, void** object) override
    {
        *object = id == IID_IUnknown || id == IID_IClassFactory ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
    STDMETHODIMP CreateInstance(IUnknown*, REFIID, void** object) override
    {
        *object = SpyOf(kRoot);
        return S_OK;
    }
};

// What a slot must get in one place: a number, an address, or anything (an out-parameter). A VARIANT passed by value
// takes the places that it fills.
struct Argument
{
    Argument(int number) : value(number), mask(0xFFFFFFFF) {}
    Argument(const void* address) : value(reinterpret_cast<Word>(address)), mask(~Word{}) {}
    Argument() = default;
    static Argument Variant()
    {
        Argument variant;
        variant.words = kVariantWords;
        return variant;
    }

    Word value = 0;
    Word mask = 0;
    size_t words = 1;
};
} // namespace

TEST(ProviderContract, EveryOperationReachesItsSlotWithItsArgumentsInOrder)
{
    SpyFactory factory;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kProviderClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    const ScopeExit revoke([&] { CoRevokeClassObject(cookie); });

    // The global interface table asks each object for the id that we know it by, and so checks those too.
    struct CrossThreadClient : CMgtPrvWrapper
    {
        CrossThreadClient() { m_crossThread = true; }
    } p;
    p.SetMode(MgtPrvMode::NotSet);
    std::vector<LONG> kinds;
    for (const SeenCall& call : g_calls)
    {
        if (call.kind == kRoot && call.slot == 9)
        {
            kinds.push_back(static_cast<LONG>(call.arguments[0]));
        }
    }
    ASSERT_EQ(kinds, (std::vector<LONG>{1, 2, 0xFFFF, 3, 4, 5, 7, 6, 8, 9, 10, 11}));
    EXPECT_EQ(g_calls.front().slot, 8U);

    wchar_t texts[4][1]{};
    const BSTR s = texts[0], t = texts[1], u = texts[2], w = texts[3];
    auto* const c = reinterpret_cast<IDispatch*>(SpyOf(-1));
    Variant v;
    const Variant in;
    ComPtr<IDispatch> o;
    std::wstring text;
    Texts list;
    DWORD d = 0;
    LONG l = 0;
    bool b = false;
    VARIANT_BOOL verdict = 0;
    const Argument _;
    const Argument V = Argument::Variant();

    struct Row
    {
        LONG kind;
        size_t slot;
        std::vector<Argument> arguments;
        std::function<LONG()> call;
    };
    // clang-format off
    const Row rows[] = {
        {kRoot, 10, {16}, [&] { return p.BeginTransaction(TransactionKind::UserSetup, true); }},
        {kRoot, 10, {6}, [&] { return p.BeginTransaction(TransactionKind::KeyRemoval, true); }},
        {kRoot, 11, {0}, [&] { return p.CommitTransaction(true); }},
        {kRoot, 12, {0}, [&] { return p.RollbackTransaction(true); }},
        {kRoot, 14, {1}, [&] { return p.InvokeRootSlot14(1, nullptr); }},
        {1, 7, {17, _}, [&] { return p.QueryPlatformProperty(PlatformProperty::SecureEmailState, d); }},
        {1, 13, {1, 2}, [&] { return p.InvokeUserSlot13(1, 2); }},
        {1, 14, {s, _}, [&] { return p.VerifyUserSecret(s, b, nullptr, true); }},
        {1, 15, {s, 3}, [&] { return p.CreateUserKey(s, 3, nullptr, true); }},
        {1, 16, {}, [&] { return p.DeleteUserKey(); }},
        {1, 17, {s, t}, [&] { return p.ChangeUserKeySecret(s, t); }},
        {1, 18, {s, _}, [&] { return p.VerifyUserKeyPassword(s, b, nullptr, true); }},
        {1, 20, {5, &v}, [&] { return p.GetLimit(Limit::ShortestPassword, v); }},
        {1, 25, {14, 2, 9, &v}, [&] { return p.GetPropertyItem(PropertyItems::LockoutRecords, v, nullptr, true, 9); }},
        {1, 28, {1, 2, 3, V, 5}, [&] { return p.InvokeUserSlot28(1, 2, 3, in, 5, nullptr, true); }},
        {1, 30, {1, 2, 6, 3}, [&] { return p.InvokeUserSlot30(1, 2, 3, nullptr, true, 6); }},
        {1, 31, {1, 2, V, 0, 6}, [&] { return p.InvokeUserSlot31(1, 2, in, nullptr, true, 6); }},
        {0xFFFF, 7, {2, 3, 4, _}, [&] { return p.GetPlatformInfo(2, 3, 4, text); }},
        {0xFFFF, 9, {59, &v}, [&] { return p.GetPolicy(Policy::UserEnrollment, v); }},
        {0xFFFF, 10, {_}, [&] { return p.GetComponentList(list); }},
        {0xFFFF, 12, {4, _}, [&] { return p.GetSystemStringList(4, list); }},
        {0xFFFF, 13, {3, 8, 1}, [&] { return p.SetValue(ProviderValue::InitializationProgress, 8, 1, nullptr, true); }},
        {0xFFFF, 14, {12, 5, &d}, [&] { return p.GetValue(ProviderValue::PendingChange, d, nullptr, 5); }},
        {0xFFFF, 16, {s, 1, 2, t, u, w, 3, &v}, [&] { return p.VerifySecret(s, 1, 2, v, t, u, w, 3, nullptr, true); }},
        {0xFFFF, 17, {1, s, 2, 3, 4}, [&] { return p.NotifyProvider(1, s, 2, 3, 4, true); }},
        {2, 7, {s, 1, &o}, [&] { return p.CreateCertificate(s, 1, o, nullptr, true); }},
        {2, 8, {c, 2}, [&] { return p.SetCertificateUsage(c, 2, true, nullptr); }},
        {2, 9, {1, &o}, [&] { return p.GetCertificates(1, o, nullptr, true); }},
        {2, 14, {}, [&] { return p.InvokeCertStoreSlot14(nullptr); }},
        {7, 7, {4, s, 1, &o}, [&] { return p.InvokeCertOpsSlot7(4, o, s, 1); }},
        {7, 8, {c, 5, s, 2, &v}, [&] { return p.GetCertificateProperty(c, 5, v, s, 2); }},
        {7, 9, {c, 2, s, 3, &verdict}, [&] { return p.InvokeCertOpsSlot9(c, 2, verdict, s, 3); }},
        {7, 10, {c, 2, s, 3, &verdict}, [&] { return p.InvokeCertOpsSlot10(c, 2, verdict, s, 3); }},
        {6, 8, {0, _}, [&] { return p.GetPSDList(list); }},
        {6, 11, {s, t, 2, 1}, [&] { return p.SetPSDPassword(s, t, 2, 1, nullptr, true); }},
        {6, 12, {s, 3}, [&] { return p.RunPSDItemOperation(s, 3, nullptr, true); }},
        {6, 15, {s, 3, &v}, [&] { return p.GetPSDItemProperty(s, 3, v, nullptr, true); }},
        {6, 17, {s, t, 4, &l}, [&] { return p.GetPSDItemFlags(s, t, l, nullptr, true, 4); }},
        {8, 9, {s, t, 4}, [&] { return p.CreatePasswordResetFile(s, t, 4, nullptr, true); }},
        {9, 7, {3, _}, [&] { return p.GetModuleList(list, nullptr, 3); }},
        {9, 8, {s, 1, 7, &v}, [&] { return p.GetModuleProperty(s, DeviceProperty::Usable, v, nullptr, 7); }},
        {9, 9, {s, 2, V, 7}, [&] { return p.SetDeviceProperty(s, DeviceProperty::UserDevice, in, nullptr, 7); }},
        {9, 10, {5, 7, &v}, [&] { return p.GetUserDeviceProperty(DeviceProperty::GroupId, v, nullptr, 7); }},
        {11, 7, {s, t, 1, 0, &o}, [&] { return p.InvokeSecureMailSlot7(s, t, 1, nullptr, o, nullptr, true); }},
        {11, 8, {V, 2, 7}, [&] { return p.InvokeSecureMailSlot8(in, 2, nullptr, true, 7); }},
        {11, 9, {2, &v}, [&] { return p.GetSecureMailProperty(2, v, nullptr, true); }},
        {11, 10, {V, 1}, [&] { return p.InvokeSecureMailSlot10(in, 1, nullptr, true); }},
        {11, 11, {3, c, 7}, [&] { return p.InvokeSecureMailSlot11(3, c, nullptr, true, 7); }},
        {11, 12, {1, 7, &v}, [&] { return p.GetSecureMailValue(1, 7, v, nullptr, true); }},
    };
    // clang-format on

    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << ", slot " << row.slot);
        size_t words = 0;
        for (const Argument& argument : row.arguments)
        {
            words += argument.words;
        }
        SetWords(*SpyOf(row.kind), row.slot, words);
        g_calls.clear();
        row.call();
        ASSERT_EQ(g_calls.size(), 1U);
        EXPECT_EQ(g_calls[0].kind, row.kind);
        EXPECT_EQ(g_calls[0].slot, row.slot);
        for (size_t index = 0, place = 0; index < row.arguments.size(); place += row.arguments[index++].words)
        {
            EXPECT_EQ(g_calls[0].arguments[place] & row.arguments[index].mask, row.arguments[index].value)
                << "argument " << index;
        }
    }
}

TEST(ProviderContract, SettingsRecordsAreMadeAndWrittenThroughTheirSlots)
{
    EXPECT_EQ(GuidToText(__uuidof(IMgtPrvCollection)), L"{FBCD9CA1-72CB-47BB-99DD-2317551491DE}");
    EXPECT_EQ(GuidToText(__uuidof(IMgtPrvRecord)), L"{FBCD9CB3-72CB-47BB-99DD-2317551491DE}");

    Spy& collection = *SpyOf(kCollection);
    Spy& record = *SpyOf(kRecord);
    SetWords(collection, 7, 1);
    SetWords(collection, 9, 2);
    SetWords(record, 7, 1);
    SetWords(record, 9, 3);
    SetWords(record, 10, 2 + kVariantWords);
    g_calls.clear();
    CSMIMESettingCollection settings;
    CSMIMESettingItem item;
    EXPECT_THROW(settings.Load(ComPtr(reinterpret_cast<IMgtPrvCollection*>(SpyOf(kCollection)))), ComError)
        << "the spy has no enumerator";
    ASSERT_TRUE(SUCCEEDED(settings.AddNew(item)) && SUCCEEDED(settings.AddNew(item)) && item.SetOptions(77));

    std::vector<std::pair<LONG, size_t>> slots;
    for (const SeenCall& call : g_calls)
    {
        slots.emplace_back(call.kind, call.slot);
    }
    ASSERT_EQ(slots, (decltype(slots){{kCollection, 7}, {kCollection, 9}, {kRecord, 7}, {kRecord, 9}, {kRecord, 10}}));
    const auto number = [](size_t call, size_t place) { return static_cast<LONG>(g_calls[call].arguments[place]); };
    EXPECT_EQ(number(1, 0), 6);
    EXPECT_EQ(std::pair(number(3, 0), number(3, 1)), std::pair(5L, 0L));
    EXPECT_EQ(std::pair(number(4, 0), number(4, 1 + kVariantWords)), std::pair(5L, 0L));
    EXPECT_TRUE(g_written.vt == VT_I4 && g_written.lVal == 77);

    // Each value's index.
    g_calls.clear();
    ASSERT_TRUE(item.SetEmailAddress({}) && item.SetSettingsName({}) && item.SetFlags(0) &&
                item.SetEncryptThumbprint({}) && item.SetSignThumbprint({}));
    for (LONG index = 0; index < 5; ++index)
    {
        EXPECT_EQ(number(3 * index + 2, 0), index);
    }
}
