#pragma once

#include "platform/provider/MgtPrvWrapper.h"

// A provider transaction that is rolled back unless it is committed. The client must outlive it.
class CMgtPrvTransaction
{
public:
    enum class Connection
    {
        Shared, // the client's
        Own,    // one that is made for this transaction, which can then end while the client's is open
    };

    explicit CMgtPrvTransaction(CMgtPrvWrapper& client, Connection connection = Connection::Shared)
        : m_client(client), m_connection(connection)
    {
    }
    CMgtPrvTransaction(const CMgtPrvTransaction&) = delete;
    CMgtPrvTransaction& operator=(const CMgtPrvTransaction&) = delete;
    ~CMgtPrvTransaction();

    // Each succeeds without a call when there is nothing for it to do. After a failed Commit the transaction is still
    // open.
    [[nodiscard]] bool Begin(TransactionKind kind, bool report = true);
    [[nodiscard]] bool Commit(bool report = true);
    bool Rollback(bool report);

    // Deletes the user key in this transaction, so that its commit is the one that removes the key: on its own
    // connection, where it has one, and not in a transaction that the client has open meanwhile. Its failure is queued.
    [[nodiscard]] bool DeleteUserKey();

private:
    enum class State
    {
        NotBegun,
        Open,
        Ended,
    };

    template <typename Call>
    [[nodiscard]] bool OnOwnRoot(bool report, Call call);
    bool Advance(bool succeeded, State next);

    CMgtPrvWrapper& m_client;
    Connection m_connection;
    ComPtr<IMgtPrvRoot> m_ownRoot;
    State m_state = State::NotBegun;
};
