#include "platform/provider/MgtPrvTransaction.h"

#include "resource/Common.h"

HRESULT CMgtPrvWrapper::RootBeginTransaction(TransactionKind kind, bool report)
{
    return GuardedResult(Report::All(report), [&] { return GetRootInterface()->BeginTransaction(kind); });
}

HRESULT CMgtPrvWrapper::RootCommitTransaction(bool report)
{
    return GuardedResult(Report::All(report), [&] { return GetRootInterface()->CommitTransaction(0); });
}

HRESULT CMgtPrvWrapper::RootRollbackTransaction(bool report)
{
    return GuardedResult(Report::All(report), [&] { return GetRootInterface()->RollbackTransaction(0); });
}

bool CMgtPrvWrapper::BeginTransaction(TransactionKind kind, bool report)
{
    return !IsProviderMode() || SUCCEEDED(RootBeginTransaction(kind, report));
}

bool CMgtPrvWrapper::CommitTransaction(bool report)
{
    return !IsProviderMode() || SUCCEEDED(RootCommitTransaction(report));
}

bool CMgtPrvWrapper::RollbackTransaction(bool report)
{
    return !IsProviderMode() || SUCCEEDED(RootRollbackTransaction(report));
}

CMgtPrvTransaction::~CMgtPrvTransaction()
{
    Rollback(true);
}

template <typename Call>
bool CMgtPrvTransaction::OnOwnRoot(bool report, Call call)
{
    return !m_client.IsProviderMode() || m_client.Guarded(Report::All(report), nullptr, call);
}

bool CMgtPrvTransaction::Advance(bool succeeded, State next)
{
    m_state = succeeded ? next : m_state;
    return succeeded;
}

bool CMgtPrvTransaction::Begin(TransactionKind kind, bool report)
{
    const auto beginOwn = [&] {
        m_ownRoot = CMgtPrvWrapper::CreateRoot();
        ThrowIfFailed(m_ownRoot->Connect(Bstr(L"").Get()));
        return m_ownRoot->BeginTransaction(kind);
    };
    return m_state != State::NotBegun ||
           Advance(m_connection == Connection::Own ? OnOwnRoot(report, beginOwn)
                                                   : m_client.BeginTransaction(kind, report),
                   State::Open);
}

bool CMgtPrvTransaction::Commit(bool report)
{
    if (m_state != State::Open)
    {
        return true;
    }
    HRESULT result = S_OK;
    const bool committed =
        !m_client.IsProviderMode() || m_client.Guarded(Report::All(false).WithComCode(), &result, [&] {
            return m_connection == Connection::Own ? m_ownRoot->CommitTransaction(0)
                                                   : m_client.RootCommitTransaction(false);
        });
    if (!committed && report)
    {
        // Whatever the provider calls it, all that the transaction held is lost with it, and that is what failed.
        m_client.AddError({result, ErrorSourceProvider, SeverityError, IDS_CHANGES_NOT_SAVED});
    }
    return Advance(committed, State::Ended);
}

bool CMgtPrvTransaction::Rollback(bool report)
{
    const auto rollBackOwn = [&] { return m_ownRoot->RollbackTransaction(0); };
    return m_state != State::Open || Advance(m_connection == Connection::Own ? OnOwnRoot(report, rollBackOwn)
                                                                             : m_client.RollbackTransaction(report),
                                             State::Ended);
}

bool CMgtPrvTransaction::DeleteUserKey()
{
    const auto deleteOwn = [&] {
        ComPtr<IMgtPrvUser> user;
        ThrowIfFailed(m_ownRoot->GetInterface(InterfaceKind::User, user.PutVoid()));
        return user->DeleteKey();
    };
    if (!m_client.IsProviderMode())
    {
        return true;
    }
    return m_connection == Connection::Own ? m_client.Guarded(Report::Always(), nullptr, deleteOwn)
                                           : m_client.DeleteUserKey();
}
