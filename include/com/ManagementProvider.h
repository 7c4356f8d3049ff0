// The management provider, through which all platform work goes. Every interface is dual, so its own methods begin at
// slot 7. A method named SlotN is one that the wizard does not use; it holds its place in the table.
#pragma once

#include "com/CertificateValues.h"
#include "com/ProviderValues.h"
#include "com/SecureMailValues.h"
#include "com/SuiteIds.h"

#include <oaidl.h>

// Class id and vtable layouts for the provider's COM objects. A caller creates the root by this
// class id, binds it to a machine with Connect, and gets the specialised interfaces from
// GetInterface by their InterfaceKind. Lists come back as collections, whose enumerator leads on
// to value lists or records. There is no implementation here, so the order of the methods and the
// size of their arguments are the contract with the provider: a method moved or left out sends
// later calls to the wrong slot.
constexpr CLSID CLSID_MgtPrvProvider = SuiteId(0xFBCD9C97);

// An argument whose meaning is the provider's business: a number or a pointer.
using Opaque = LONG_PTR;

// Slots count from 0: IUnknown takes 0 to 2 and IDispatch 3 to 6, so Connect sits in 8,
// GetInterface in 9 and BeginTransaction in 10.
struct IMgtPrvRoot : IDispatch
{
    STDMETHOD(Slot7)() = 0;
    STDMETHOD(Connect)(BSTR machine) = 0;
    // The out pointer is untyped and no interface id is passed, so the compiler cannot check the
    // pair. The pointer's type must match the kind, for example IMgtPrvUser for
    // InterfaceKind::User.
    STDMETHOD(GetInterface)(InterfaceKind kind, void** object) = 0;
    // Work begun here ends with either CommitTransaction or RollbackTransaction. Neither of them
    // names the kind, so they cannot say which transaction they mean.
    STDMETHOD(BeginTransaction)(TransactionKind kind) = 0;
    STDMETHOD(CommitTransaction)(LONG reserved) = 0;
    STDMETHOD(RollbackTransaction)(LONG reserved) = 0;
    STDMETHOD(Slot13)(Opaque) = 0;
    STDMETHOD(Slot14)(Opaque) = 0;
};
SUITE_INTERFACE_ID(IMgtPrvRoot, 0xFBCD9CB5)

struct IMgtPrvUser : IDispatch
{
    STDMETHOD(GetProperty)(PlatformProperty id, DWORD* value) = 0;
    STDMETHOD(Slot8)(Opaque) = 0;
    STDMETHOD(Slot9)(Opaque) = 0;
    STDMETHOD(Slot10)() = 0;
    STDMETHOD(Slot11)(Opaque) = 0;
    STDMETHOD(Slot12)(Opaque) = 0;
    STDMETHOD(Slot13)(Opaque, Opaque) = 0;
    // The verdict comes apart from the HRESULT, so both need checking. VARIANT_TRUE is -1, not 1;
    // compare with VARIANT_FALSE.
    STDMETHOD(VerifySecret)(BSTR secret, VARIANT_BOOL* valid) = 0;
    STDMETHOD(CreateKey)(BSTR password, LONG flags) = 0;
    STDMETHOD(DeleteKey)() = 0;
    STDMETHOD(ChangeKeySecret)(BSTR oldSecret, BSTR newSecret) = 0;
    STDMETHOD(VerifyKeyPassword)(BSTR password, VARIANT_BOOL* valid) = 0;
    STDMETHOD(Slot19)(Opaque) = 0;
    STDMETHOD(GetLimit)(Limit id, VARIANT* value) = 0;
    STDMETHOD(Slot21)(Opaque, Opaque, Opaque) = 0;
    STDMETHOD(Slot22)(Opaque, Opaque, Opaque) = 0;
    STDMETHOD(Slot23)(Opaque, Opaque, Opaque) = 0;
    STDMETHOD(Slot24)() = 0;
    // The property and index come in pairs from PropertyItems: LockoutSeconds, for instance, is
    // property 14 with index 1. Unlike GetProperty, the answer is a VARIANT, which the caller
    // clears.
    STDMETHOD(GetPropertyItem)(PlatformProperty id, DWORD index, LONG parameter, VARIANT* value) = 0;
    STDMETHOD(Slot26)() = 0;
    STDMETHOD(Slot27)(Opaque, Opaque) = 0;
    // A VARIANT by value is wider than an Opaque, 16 bytes against 4 on 32-bit Windows, so it
    // keeps its own type here.
    STDMETHOD(Slot28)(Opaque, Opaque, Opaque, VARIANT, Opaque) = 0;
    STDMETHOD(Slot29)() = 0;
    STDMETHOD(Slot30)(Opaque, Opaque, Opaque, Opaque) = 0;
    STDMETHOD(Slot31)(Opaque, Opaque, VARIANT, Opaque, Opaque) = 0;
};
SUITE_INTERFACE_ID(IMgtPrvUser, 0xFBCD9CB6)

struct IMgtPrvSystem : IDispatch
{
    STDMETHOD(GetPlatformInfo)(LONG category, LONG item, LONG flag, BSTR* text) = 0;
    STDMETHOD(Slot8)(Opaque, Opaque, Opaque, Opaque) = 0;
    STDMETHOD(GetPolicy)(DWORD id, VARIANT* value) = 0;
    STDMETHOD(GetComponents)(IDispatch** collection) = 0;
    STDMETHOD(Slot11)(Opaque, Opaque, Opaque) = 0;
    STDMETHOD(GetStringList)(LONG id, IDispatch** collection) = 0;
    // The value and the flags are both DWORD, so swapping them still compiles.
    STDMETHOD(SetValue)(ProviderValue id, DWORD value, DWORD flags) = 0;
    STDMETHOD(GetValue)(ProviderValue id, LONG parameter, DWORD* value) = 0;
    STDMETHOD(Slot15)(Opaque, Opaque, Opaque, Opaque, Opaque, Opaque) = 0;
    // The SecretCheck numbers are written in different bases: 0x15 is 21, the other is decimal 16.
    // Four arguments are BSTR, and the compiler will not notice if they trade places.
    STDMETHOD(VerifySecret)
    (BSTR text, LONG id, LONG kind, BSTR secret, BSTR text2, BSTR text3, LONG value, VARIANT* answer) = 0;
    STDMETHOD(Notify)(LONG source, BSTR event, LONG failed, LONG reserved, LONG reserved2) = 0;
};
SUITE_INTERFACE_ID(IMgtPrvSystem, 0xFBCD9CB9)

struct IMgtPrvCertStore : IDispatch
{
    // The parameter takes CertKeyFlags: 0 gives a key of 1024 bits, CertKeyFlags::Long one of
    // 2048.
    STDMETHOD(CreateCertificate)(BSTR password, LONG parameter, IDispatch** certificate) = 0;
    STDMETHOD(SetCertificateUsage)(IDispatch* certificate, LONG usage) = 0;
    // For a user who has never had a certificate this fails with kNoCertificatesYet, 0x80070003.
    // That stands for an empty list, not for a fault.
    STDMETHOD(GetCertificates)(LONG category, IDispatch** collection) = 0;
    STDMETHOD(Slot10)(Opaque, Opaque, Opaque) = 0;
    STDMETHOD(Slot11)(Opaque, Opaque) = 0;
    STDMETHOD(Slot12)() = 0;
    STDMETHOD(Slot13)() = 0;
    STDMETHOD(Slot14)() = 0;
};
SUITE_INTERFACE_ID(IMgtPrvCertStore, 0xFBCD9CA7)

struct IMgtPrvCertOps : IDispatch
{
    STDMETHOD(GetCertificatesFor)(LONG purpose, BSTR text, LONG flags, IDispatch** certificates) = 0;
    // The id is a CertProperty and the index a CertFeature: id 6 with index 1 asks for the state
    // by the rules of EFS. Check the VARIANT's type before reading it, since the state is a VT_I4
    // number and the others are truth values.
    STDMETHOD(GetCertificateProperty)(IDispatch* certificate, LONG id, BSTR text, LONG index, VARIANT* value) = 0;
    STDMETHOD(ProtectPrivateKey)
    (IDispatch* certificate, LONG flags, BSTR text, LONG reserved, VARIANT_BOOL* verdict) = 0;
    STDMETHOD(DeleteCertificate)
    (IDispatch* certificate, LONG flags, BSTR text, LONG reserved, VARIANT_BOOL* verdict) = 0;
};
SUITE_INTERFACE_ID(IMgtPrvCertOps, 0xFBCD9CA9)

struct IMgtPrvPSD : IDispatch
{
    STDMETHOD(Slot7)() = 0;
    STDMETHOD(GetDrives)(LONG reserved, IDispatch** collection) = 0;
    STDMETHOD(Slot9)() = 0;
    STDMETHOD(Slot10)() = 0;
    // The secret comes before the item here, while the other methods of this interface that take
    // an item put it first.
    STDMETHOD(SetPassword)(BSTR secret, BSTR item, LONG a, LONG b) = 0;
    // Operation 0 is DriveOperation::Unload, so a zero is a real command and not a harmless
    // default.
    STDMETHOD(RunOperation)(BSTR item, LONG operation) = 0;
    STDMETHOD(Slot13)() = 0;
    STDMETHOD(Slot14)() = 0;
    // Loaded and InUse answer with a VT_INT that is compared with DriveProperty::Yes, which is 2;
    // it is not a VARIANT_BOOL.
    STDMETHOD(GetProperty)(BSTR item, LONG id, VARIANT* value) = 0;
    STDMETHOD(Slot16)() = 0;
    STDMETHOD(GetFlags)(BSTR item, BSTR text, LONG reserved, LONG* flags) = 0;
};
SUITE_INTERFACE_ID(IMgtPrvPSD, 0xFBCD9CA6)

struct IMgtPrvPwdReset : IDispatch
{
    STDMETHOD(Slot7)() = 0;
    STDMETHOD(Slot8)() = 0;
    STDMETHOD(CreateResetFile)(BSTR secret, BSTR path, LONG reserved) = 0;
};
SUITE_INTERFACE_ID(IMgtPrvPwdReset, 0xFBCD9CAA)

struct IMgtPrvAuthDevices : IDispatch
{
    STDMETHOD(GetModules)(LONG filter, IDispatch** collection) = 0;
    STDMETHOD(GetModuleProperty)(BSTR module, DeviceProperty id, LONG reserved, VARIANT* value) = 0;
    STDMETHOD(SetDeviceProperty)(BSTR device, DeviceProperty id, VARIANT value, LONG reserved) = 0;
    STDMETHOD(GetUserDeviceProperty)(DeviceProperty id, LONG reserved, VARIANT* value) = 0;
};
SUITE_INTERFACE_ID(IMgtPrvAuthDevices, 0xFBCD9CAD)

struct IMgtPrvSecureMail : IDispatch
{
    // The flags join two sets of bits: CertKeyFlags::Long with MailKeyFlag::ForSettings makes
    // 0x101.
    STDMETHOD(CreateCertificate)(BSTR password, BSTR address, LONG flags, VARIANT* extra, IDispatch** certificate) = 0;
    // Usage is a MailUsage here. Its 1 and 2 mean something else than the same numbers in
    // CertUsage, which IMgtPrvCertStore::SetCertificateUsage takes.
    STDMETHOD(AssignCertificate)(VARIANT certificate, LONG usage, LONG reserved) = 0;
    // For AssignedCertificates, S_FALSE passes the SUCCEEDED test although the list is incomplete.
    // Compare with S_OK, and ask for MissingThumbprints to learn the rest.
    STDMETHOD(GetProperty)(LONG id, VARIANT* value) = 0;
    STDMETHOD(ReleaseCertificate)(VARIANT certificate, LONG flags) = 0;
    STDMETHOD(SaveSettings)(LONG a, IDispatch* settings, LONG reserved) = 0;
    STDMETHOD(GetValue)(LONG kind, LONG reserved, VARIANT* value) = 0;
};
SUITE_INTERFACE_ID(IMgtPrvSecureMail, 0xFBCD9CB7)

// The suite's other wizards work with these four. This one only connects to them.
struct IMgtPrvKind3 : IDispatch
{
};
SUITE_INTERFACE_ID(IMgtPrvKind3, 0xFBCD9CAC)

struct IMgtPrvKind4 : IDispatch
{
};
SUITE_INTERFACE_ID(IMgtPrvKind4, 0xFBCD9C9D)

struct IMgtPrvKind5 : IDispatch
{
};
SUITE_INTERFACE_ID(IMgtPrvKind5, 0xFBCD9CAB)

struct IMgtPrvKind10 : IDispatch
{
};
SUITE_INTERFACE_ID(IMgtPrvKind10, 0xFBCD9CB1)

struct IMgtPrvRecord;

// A list. Its enumerator offers IEnumVARIANT and yields objects: value lists or records.
struct IMgtPrvCollection : IDispatch
{
    STDMETHOD(GetEnumerator)(IUnknown** enumerator) = 0;
    STDMETHOD(Slot8)() = 0;
    // The number of values is fixed when the record is made, and SetValue then fills them by
    // index. An S/MIME settings record has kSMIMEFieldCount values, 6, at indexes 0 to 5.
    STDMETHOD(AddRecord)(LONG valueCount, IMgtPrvRecord** record) = 0;
};
SUITE_INTERFACE_ID(IMgtPrvCollection, 0xFBCD9CA1)

struct IMgtPrvValueList : IDispatch
{
    STDMETHOD(GetCount)(LONG* count) = 0;
    STDMETHOD(GetString)(LONG index, BSTR* text) = 0;
    STDMETHOD(GetValue)(LONG index, VARIANT* value) = 0;
};
SUITE_INTERFACE_ID(IMgtPrvValueList, 0xFBCD9C9F)

struct IMgtPrvRecord : IDispatch
{
    STDMETHOD(GetCount)(LONG* count) = 0;
    STDMETHOD(Slot8)() = 0;
    // The reserved argument stands in the middle here but last in SetValue, and
    // IMgtPrvValueList::GetValue has none.
    STDMETHOD(GetValue)(LONG index, LONG reserved, VARIANT* value) = 0;
    STDMETHOD(SetValue)(LONG index, VARIANT value, LONG reserved) = 0;
};
SUITE_INTERFACE_ID(IMgtPrvRecord, 0xFBCD9CB3)
