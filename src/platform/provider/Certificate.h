// The certificate objects that the provider hands out.
#pragma once

#include "com/CertificateValues.h"
#include "toolkit/Com.h"

#include <functional>
#include <vector>

// A reference to a certificate object, or to none. Every reader asks the object and raises what fails, also an answer
// of the wrong type and a call on none.
class Certificate
{
public:
    Certificate() = default;
    explicit Certificate(ComPtr<IDispatch> object) : m_object(std::move(object)) {}

    explicit operator bool() const { return static_cast<bool>(m_object); }
    // For the provider's operations.
    [[nodiscard]] IDispatch* Get() const { return m_object.Get(); }
    [[nodiscard]] Variant ToVariant() const { return Variant::FromObject(m_object); }

    [[nodiscard]] std::wstring Thumbprint() const;
    // The same without raising: empty for none, and when it cannot be read.
    [[nodiscard]] std::wstring ThumbprintOrEmpty() const;
    [[nodiscard]] std::wstring Name(CertName which) const;

    // In local time.
    [[nodiscard]] DATE ValidFrom() const;
    [[nodiscard]] DATE ValidTo() const;

    // The object identifiers of its extended key usages; none when it lacks the extension.
    [[nodiscard]] std::vector<std::wstring> Purposes() const;
    [[nodiscard]] bool HasPurpose(std::wstring_view oid) const;
    // Whether its key usage allows both digital signatures and key encipherment.
    [[nodiscard]] bool CanSignAndEncrypt() const;

    [[nodiscard]] LONG KeyLength() const;
    [[nodiscard]] bool HasPrivateKey() const;
    [[nodiscard]] std::wstring KeyProvider() const;
    [[nodiscard]] std::wstring KeyContainer() const;

    // Shows the system's view of it, until the user closes that.
    void Display() const;

private:
    ComPtr<IDispatch> m_object;
};

// Whether both exist and have the same thumbprint, in the same case. One that cannot be read is like no other.
[[nodiscard]] bool IsSameCertificate(const Certificate& left, const Certificate& right);

// A reference to a collection of certificates, or to none. It raises as a certificate does.
class CertificateCollection
{
public:
    CertificateCollection() = default;
    explicit CertificateCollection(ComPtr<IDispatch> object) : m_object(std::move(object)) {}

    explicit operator bool() const { return static_cast<bool>(m_object); }

    [[nodiscard]] LONG Count() const;
    // Counted from 1.
    [[nodiscard]] Certificate Item(LONG number) const;
    // In the order of its enumerator. Elements that are no objects are left out.
    [[nodiscard]] std::vector<Certificate> All() const;
    // The same, one at a time: those before an element that cannot be read have been visited when that is raised.
    void ForEach(const std::function<void(Certificate)>& visit) const;

private:
    ComPtr<IDispatch> m_object;
};

// The time to compare a certificate's dates with.
[[nodiscard]] DATE LocalNow();

// The span from one date to another: rounded to whole seconds, and in whole days of those, cut toward zero.
[[nodiscard]] long long SecondsBetween(DATE from, DATE to);
[[nodiscard]] LONG DaysBetween(DATE from, DATE to);
