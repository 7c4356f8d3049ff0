// The provider's class: connections and transactions.
#include "com/DeviceModule.h"
#include "standins/provider/Interfaces.h"
#include "standins/server/ComServer.h"

namespace
{
// For an interface whose methods nothing here calls.
class CBareObject : public DualStandIn<IDispatch>
{
};

// Holds the one session that all objects from GetInterface share. A transaction begun here thus
// covers the changes made through any of them, and committing or rolling back here settles them
// together.
class CRoot : public DualStandIn<IMgtPrvRoot>
{
public:
    STDMETHODIMP Connect(BSTR machine) noexcept override
    {
        return Journaled(L"Root.Connect", [&] {
            // Only an empty name is accepted; any machine that is named counts as unreachable.
            Require(ViewOf(machine).empty(), HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
            // Connecting again replaces the session. Objects handed out before keep the old one
            // alive through their shared pointer, together with its open transaction, which this
            // root can then no longer commit or roll back.
            m_session = std::make_shared<Session>();
        });
    }

    STDMETHODIMP GetInterface(InterfaceKind kind, void** object) noexcept override
    {
        return Journaled(Format(L"Root.GetInterface %d", static_cast<LONG>(kind)),
                         [&] { *object = Make(kind).Detach(); });
    }

    STDMETHODIMP BeginTransaction(TransactionKind kind) noexcept override
    {
        // The kind is only journaled. A second Begin on the same session is refused while a
        // transaction is open.
        return Journaled(Format(L"Root.BeginTransaction %d", static_cast<LONG>(kind)), [&] { Connected()->Begin(); });
    }

    STDMETHODIMP CommitTransaction(LONG) noexcept override
    {
        return Journaled(L"Root.CommitTransaction", [&] { Connected()->Commit(); });
    }

    STDMETHODIMP RollbackTransaction(LONG) noexcept override
    {
        return Journaled(L"Root.RollbackTransaction", [&] {
            // A rollback that fails half-way through has written what the transaction did.
            if (MeetHalfWayRollback())
            {
                // Commit also closes the transaction, so the caller gets E_FAIL with the changes
                // in the store, and a second attempt to roll back is refused for want of a
                // transaction.
                Connected()->Commit();
                Require(false, E_FAIL);
            }
            Connected()->Rollback();
        });
    }

    STDMETHODIMP Slot7() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot13(Opaque) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Slot14(Opaque) noexcept override { return E_NOTIMPL; }

private:
    // Each use of the session goes through this check, so calls before Connect fail with
    // CO_E_OBJNOTCONNECTED and never reach a null pointer.
    [[nodiscard]] const SharedSession& Connected() const
    {
        Require(m_session != nullptr, CO_E_OBJNOTCONNECTED);
        return m_session;
    }

    [[nodiscard]] ComPtr<IDispatch> Make(InterfaceKind kind) const
    {
        switch (kind)
        {
        case InterfaceKind::User:
            return MakeUser(Connected());
        case InterfaceKind::CertStore:
            return MakeCertStore(Connected());
        case InterfaceKind::CertOps:
            return MakeCertOps(Connected());
        case InterfaceKind::PwdReset:
            return MakePwdReset(Connected());
        case InterfaceKind::System:
            return MakeSystem(Connected());
        case InterfaceKind::PSD:
            return MakeDrives(Connected());
        case InterfaceKind::AuthDevices:
            return MakeAuthDevices(Connected());
        case InterfaceKind::SecureMail:
            return MakeSecureMail(Connected());
        // Any other kind gets an object and no error. Connected is not asked here, so this works
        // even before Connect.
        default:
            return MakeCom<CBareObject>();
        }
    }

    SharedSession m_session;
};
} // namespace

// Pairs each class id with the function that makes its object. Every call for the provider class
// makes a new CRoot, which starts without a session and has to be connected by itself.
std::vector<ServerClass> ServerClasses()
{
    return {
        {CLSID_MgtPrvProvider, [] { return MakeCom<CRoot>(); }},
        {CLSID_EAExchangeObject, MakeExchange},
    };
}
