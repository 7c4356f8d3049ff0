// The provider client's operations that only the suite's other programs call.
#include "platform/provider/MgtPrvWrapper.h"

bool CMgtPrvWrapper::InvokeRootSlot13(Opaque a, HRESULT* outHr)
{
    return Guarded(Report::Always(), outHr, [&] { return GetRootInterface()->Slot13(a); });
}

bool CMgtPrvWrapper::InvokeRootSlot14(Opaque a, HRESULT* outHr)
{
    return Guarded(Report::Always(), outHr, [&] { return GetRootInterface()->Slot14(a); });
}

bool CMgtPrvWrapper::InvokeUserSlot8(Opaque a)
{
    return Guarded(Report::Always(), nullptr, [&] { return GetUserInterface()->Slot8(a); });
}

bool CMgtPrvWrapper::InvokeUserSlot9(Opaque a)
{
    return Guarded(Report::Always(), nullptr, [&] { return GetUserInterface()->Slot9(a); });
}

bool CMgtPrvWrapper::InvokeUserSlot10()
{
    return Guarded(Report::Always(), nullptr, [&] { return GetUserInterface()->Slot10(); });
}

bool CMgtPrvWrapper::InvokeUserSlot11(Opaque a)
{
    return Guarded(Report::Always(), nullptr, [&] { return GetUserInterface()->Slot11(a); });
}

bool CMgtPrvWrapper::InvokeUserSlot12(Opaque a)
{
    return Guarded(Report::Always(), nullptr, [&] { return GetUserInterface()->Slot12(a); });
}

bool CMgtPrvWrapper::InvokeUserSlot13(Opaque a, Opaque b)
{
    return Guarded(Report::Always(), nullptr, [&] { return GetUserInterface()->Slot13(a, b); });
}

bool CMgtPrvWrapper::InvokeUserSlot19(Opaque a, bool& answer, bool report)
{
    const HRESULT result = GuardedResult(Report::All(report), [&] { return GetUserInterface()->Slot19(a); });
    answer = result == S_FALSE;
    return SUCCEEDED(result);
}

bool CMgtPrvWrapper::InvokeUserSlot21(Opaque a, Opaque b, HRESULT* outHr, Opaque d, bool report)
{
    return Guarded(Report::All(report), outHr, [&] { return GetUserInterface()->Slot21(a, b, d); });
}

bool CMgtPrvWrapper::InvokeUserSlot22(Opaque a, HRESULT* outHr, Opaque c, Opaque d)
{
    return Guarded(Report::Always(), outHr, [&] { return GetUserInterface()->Slot22(a, c, d); });
}

bool CMgtPrvWrapper::InvokeUserSlot23(Opaque a, HRESULT* outHr, bool report, Opaque d, Opaque e)
{
    return Guarded(Report::All(report), outHr, [&] { return GetUserInterface()->Slot23(a, d, e); });
}

bool CMgtPrvWrapper::InvokeUserSlot27(Opaque a, HRESULT* outHr, Opaque c)
{
    return Guarded(Report::Always(), outHr, [&] { return GetUserInterface()->Slot27(a, c); });
}

bool CMgtPrvWrapper::InvokeUserSlot28(Opaque a, Opaque b, Opaque c, const Variant& v, Opaque h, HRESULT* outHr,
                                      bool report)
{
    return Guarded(Report::All(report), outHr, [&] { return GetUserInterface()->Slot28(a, b, c, v.Get(), h); });
}

bool CMgtPrvWrapper::InvokeUserSlot30(Opaque a, Opaque b, Opaque c, HRESULT* outHr, bool report, Opaque f)
{
    return Guarded(Report::All(report), outHr, [&] { return GetUserInterface()->Slot30(a, b, f, c); });
}

bool CMgtPrvWrapper::InvokeUserSlot31(Opaque a, Opaque b, const Variant& v, HRESULT* outHr, bool report, Opaque f)
{
    return Guarded(Report::All(report), outHr, [&] { return GetUserInterface()->Slot31(a, b, v.Get(), 0, f); });
}

bool CMgtPrvWrapper::InvokeSystemSlot8(Opaque a, Opaque b, Opaque c, Opaque d)
{
    return Guarded(Report::Always(), nullptr, [&] { return GetSystemInterface()->Slot8(a, b, c, d); });
}

bool CMgtPrvWrapper::InvokeSystemSlot11(Opaque a, Opaque b, Opaque c, HRESULT* outHr, bool report)
{
    return Guarded(Report::HResultOnly(report), outHr, [&] { return GetSystemInterface()->Slot11(a, b, c); });
}

bool CMgtPrvWrapper::InvokeSystemSlot15(Opaque a, Opaque b, Opaque c, Opaque d, Opaque e, Opaque f)
{
    return Guarded(Report::Always(), nullptr, [&] { return GetSystemInterface()->Slot15(a, b, c, d, e, f); });
}

bool CMgtPrvWrapper::InvokeCertStoreSlot10(Opaque a, Opaque b, Opaque c)
{
    return Guarded(Report::Always(), nullptr, [&] { return GetCertStoreInterface()->Slot10(a, b, c); });
}

bool CMgtPrvWrapper::InvokeCertStoreSlot11(Opaque a, Opaque b)
{
    return Guarded(Report::Always(), nullptr, [&] { return GetCertStoreInterface()->Slot11(a, b); });
}

bool CMgtPrvWrapper::InvokeCertStoreSlot14(HRESULT* outHr)
{
    return Guarded(Report::Always(), outHr, [&] { return GetCertStoreInterface()->Slot14(); });
}
