#include "standins/server/ComServer.h"

#include "base/RegistryKey.h"
#include "standins/common/StandIn.h"

#include <tuple>

extern "C" IMAGE_DOS_HEADER __ImageBase; // NOLINT(bugprone-reserved-identifier): the linker's name

namespace
{
std::wstring ServerPath()
{
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(ServerModule(), path, MAX_PATH);
    return path;
}

std::wstring ServerName()
{
    return PathFindFileNameW(ServerPath().c_str());
}

class CClassFactory : public StandIn<IClassFactory>
{
public:
    explicit CClassFactory(ServerClass served) : m_served(std::move(served)) {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID id, void** object) noexcept override
    {
        *object = nullptr;
        return Journaled(L"Create " + ServerName(), [&] {
            Require(!outer, CLASS_E_NOAGGREGATION);
            return m_served.create()->QueryInterface(id, object);
        });
    }

    STDMETHODIMP LockServer(BOOL) noexcept override { return S_OK; }

private:
    ServerClass m_served;
};

// When the process ends, tells the journal of objects that their client never released.
const struct LeakReport
{
    ~LeakReport()
    {
        if (LiveObject::Count() != 0)
        {
            std::ignore =
                ResultOf([] { WriteJournal(Format(L"Leaked %d objects of %s", LiveObject::Count(), ServerName())); });
        }
    }
} kLeakReport;

std::wstring ClassKey(const ServerClass& served)
{
    return L"CLSID\\" + GuidToText(served.id);
}

void Register(const ServerClass& served)
{
    const std::wstring classKey = ClassKey(served);
    CRegistryKey key;
    Require(key.Create(HKEY_CLASSES_ROOT, (classKey + L"\\InprocServer32").c_str()) &&
                key.SetStringValue(nullptr, ServerPath()) &&
                key.SetStringValue(L"ThreadingModel", served.threadingModel),
            E_ACCESSDENIED);
    if (served.category)
    {
        const std::wstring categoryKey = classKey + L"\\Implemented Categories\\" + GuidToText(*served.category);
        Require(key.Create(HKEY_CLASSES_ROOT, categoryKey.c_str()), E_ACCESSDENIED);
    }
}
} // namespace

HMODULE ServerModule()
{
    return reinterpret_cast<HMODULE>(&__ImageBase);
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, void** object)
{
    return ResultOf([&] {
        for (const ServerClass& served : ServerClasses())
        {
            if (served.id == classId)
            {
                return MakeCom<CClassFactory>(served)->QueryInterface(interfaceId, object);
            }
        }
        return CLASS_E_CLASSNOTAVAILABLE;
    });
}

STDAPI DllCanUnloadNow()
{
    return S_FALSE;
}

STDAPI DllRegisterServer()
{
    return ResultOf([] {
        for (const ServerClass& served : ServerClasses())
        {
            Register(served);
        }
    });
}

STDAPI DllUnregisterServer()
{
    return ResultOf([] {
        for (const ServerClass& served : ServerClasses())
        {
            const LSTATUS result = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey(served).c_str());
            Require(result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND, E_ACCESSDENIED);
        }
    });
}
